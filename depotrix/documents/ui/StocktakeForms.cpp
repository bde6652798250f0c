/*
 * Registers a factory under the menu item KC_PDD that builds a new stocktake form over the shared
 * data module.
 */
#include "depotrix/documents/ui/StocktakeForms.h"

#include "depotrix/documents/ui/StocktakeForm.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"

void registerStocktakeForm(MainWindow &window, DataModule &dm)
{
    window.registerChildForm(QStringLiteral("KC_PDD"), [&dm]() -> QWidget * { return new StocktakeForm(dm); });
}
