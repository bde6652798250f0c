#include "depotrix/documents/ui/DocumentForms.h"

#include "depotrix/documents/ui/AssemblyForm.h"
#include "depotrix/documents/ui/SplitForm.h"
#include "depotrix/documents/ui/StockInForm.h"
#include "depotrix/documents/ui/StockOutForm.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"

void registerDocumentForms(MainWindow &window, DataModule &dm)
{
    window.registerChildForm(QStringLiteral("RK_RKD"), [&dm]() -> QWidget * { return new StockInForm(dm); });
    window.registerChildForm(QStringLiteral("CK_CKD"), [&dm]() -> QWidget * { return new StockOutForm(dm); });
    window.registerChildForm(QStringLiteral("KC_CLD"), [&dm]() -> QWidget * { return new SplitForm(dm); });
    window.registerChildForm(QStringLiteral("KC_ZZD"), [&dm]() -> QWidget * { return new AssemblyForm(dm); });
}
