#include "depotrix/documents/ui/DocumentForms.h"

#include "depotrix/documents/ui/StockInForm.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"

void registerDocumentForms(MainWindow &window, DataModule &dm)
{
    window.registerChildForm(QStringLiteral("RK_RKD"), [&dm]() -> QWidget * { return new StockInForm(dm); });
}
