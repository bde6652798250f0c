#pragma once

#include <QRect>
#include <QSize>
#include <QString>

// The main window's sizes that child windows are placed by, measured when it is created.
struct MainLayout {
    int clientWidth = 0;
    int clientHeight = 0;
    int topPanelHeight = 0;
    int statusBarHeight = 0;

    int childAreaHeight() const { return clientHeight - topPanelHeight - statusBarHeight - 4; }
};

// Where a child window goes: "C" centred, "L" centred at the top, "F" filling the child area, "LT"
// top left with its size kept. Halves round toward zero; the top never goes above 0, so the caption
// bar stays within reach.
QRect placeChild(const MainLayout &layout, QSize form, const QString &placement);
