/*
 * Binds each menu-item key to a factory that the main window calls to build that item's window.
 * Each child-form factory makes a new form over the shared DataModule. Purchase orders and
 * purchase requests share OrderForm and differ only in the DocumentKind passed to it. One key is
 * registered as a dialog instead: it runs the replenishment dialog modally and hands its exec
 * result to outcomeOf. The lambdas capture dm, and the dialog's also captures window, by
 * reference, so both must outlive the registrations.
 */
#include "depotrix/documents/ui/DocumentForms.h"

#include "depotrix/documents/ui/AssemblyForm.h"
#include "depotrix/documents/ui/OpeningStockForm.h"
#include "depotrix/documents/ui/OrderForm.h"
#include "depotrix/documents/ui/ReplenishmentDialog.h"
#include "depotrix/documents/ui/SplitForm.h"
#include "depotrix/documents/ui/StockInForm.h"
#include "depotrix/documents/ui/StockOutForm.h"
#include "depotrix/documents/ui/TransferForm.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"

void registerDocumentForms(MainWindow &window, DataModule &dm)
{
    window.registerChildForm(QStringLiteral("RK_RKD"), [&dm]() -> QWidget * { return new StockInForm(dm); });
    window.registerChildForm(QStringLiteral("CK_CKD"), [&dm]() -> QWidget * { return new StockOutForm(dm); });
    // Same form class as the next entry; only the DocumentKind argument tells the two documents
    // apart.
    window.registerChildForm(QStringLiteral("RK_DHD"),
                             [&dm]() -> QWidget * { return new OrderForm(dm, DocumentKind::PurchaseOrder); });
    window.registerChildForm(QStringLiteral("RK_SGD"),
                             [&dm]() -> QWidget * { return new OrderForm(dm, DocumentKind::PurchaseRequest); });
    // Built on the stack with an empty number and the main window as parent, so the dialog is gone
    // once exec returns.
    window.registerDialog(QStringLiteral("CK_BHD"),
                          [&window, &dm] { return outcomeOf(ReplenishmentDialog(dm, {}, &window).exec()); });
    window.registerChildForm(QStringLiteral("ZT_SPKC"), [&dm]() -> QWidget * { return new OpeningStockForm(dm); });
    window.registerChildForm(QStringLiteral("KC_DBD"), [&dm]() -> QWidget * { return new TransferForm(dm); });
    window.registerChildForm(QStringLiteral("KC_CLD"), [&dm]() -> QWidget * { return new SplitForm(dm); });
    window.registerChildForm(QStringLiteral("KC_ZZD"), [&dm]() -> QWidget * { return new AssemblyForm(dm); });
}
