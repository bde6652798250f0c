#include "depotrix/shell/mainwindow/ChildPlacement.h"

QRect placeChild(const MainLayout &layout, QSize form, const QString &placement)
{
    const int centredLeft = (layout.clientWidth - form.width()) / 2;
    if (placement == QLatin1String("C")) {
        const int top = (layout.clientHeight - form.height()) / 2 - layout.topPanelHeight;
        return {centredLeft, qMax(0, top), form.width(), form.height()};
    }
    if (placement == QLatin1String("L"))
        return {centredLeft, 0, form.width(), form.height()};
    if (placement == QLatin1String("F"))
        return {0, 0, layout.clientWidth, layout.childAreaHeight()};
    return {0, 0, form.width(), form.height()};
}
