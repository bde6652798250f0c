#pragma once

#include <QRect>
#include <QSize>

// The main window's sizes that child windows are placed by, measured when it is created.
struct MainLayout {
    int clientWidth = 0;
    int clientHeight = 0;
    int topPanelHeight = 0;
    int statusBarHeight = 0;

    int childAreaHeight() const { return clientHeight - topPanelHeight - statusBarHeight - 4; }
};

// Where a child window goes.
enum class ChildPlace {
    Centre,    // centred in the window
    TopCentre, // centred at the top of the child area
    Fill,      // filling the child area
    TopLeft,   // top left, its size kept
};

// Halves round toward zero; the top never goes above 0, so the caption bar stays within reach.
QRect placeChild(const MainLayout &layout, QSize form, ChildPlace place);
