/*
 * Applies the edition's style sheet to the whole application.
 */
#include "depotrix/shell/ui/app/Skin.h"

#include "depotrix/shell/app/Startup.h"

#include <QApplication>

void applySkin(int softType)
{
    qApp->setStyleSheet(skinStyleSheet(softType));
}
