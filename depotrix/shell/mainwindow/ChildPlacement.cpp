/*
 * Computes a child window's rectangle in the main window's client area from the window's size and
 * the kind of placement.
 */
#include "depotrix/shell/mainwindow/ChildPlacement.h"

QRect placeChild(const MainLayout &layout, QSize form, ChildPlace place)
{
    const int centredLeft = (layout.clientWidth - form.width()) / 2;
    switch (place) {
    case ChildPlace::Centre: {
        // Example: client height 600, form height 400 and top panel 50 give (600 - 400) / 2 - 50 =
        // 50.
        const int top = (layout.clientHeight - form.height()) / 2 - layout.topPanelHeight;
        return {centredLeft, qMax(0, top), form.width(), form.height()};
    }
    case ChildPlace::TopCentre:
        return {centredLeft, 0, form.width(), form.height()};
    case ChildPlace::Fill:
        return {0, 0, layout.clientWidth, layout.childAreaHeight()};
    case ChildPlace::TopLeft:
        break;
    }
    // TopLeft, and any other value, keeps the form's size at the origin.
    return {0, 0, form.width(), form.height()};
}
