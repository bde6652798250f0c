/*
 * Adds a reference menu to the stock-in form with four source kinds: purchase orders, purchase
 * requests, stock-ins and stock-outs. Each choice copies the lines of a document picked in
 * ReferencePickerDialog into the open, unaudited document at the current line, then redraws it.
 * The header's partner code is handed to the picker so its search can be limited to that partner.
 */
#include "depotrix/documents/ui/StockInForm.h"

#include "depotrix/documents/stockin/StockInReferenceCopy.h"
#include "depotrix/documents/ui/ReferencePickerDialog.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"

StockInForm::StockInForm(DataModule &dm, QWidget *parent) : DocumentForm(dm, kindTraits(DocumentKind::StockIn), parent)
{
    addReferenceMenu({{QStringLiteral("订货单(&D)"), DocumentKind::PurchaseOrder},
                      {QStringLiteral("申购单(&S)"), DocumentKind::PurchaseRequest},
                      {QStringLiteral("入库单(&R)"), DocumentKind::StockIn},
                      {QStringLiteral("出库单(&C)"), DocumentKind::StockOut}},
                     [this](DocumentKind source) { copyFromReference(source); });
}

void StockInForm::copyFromReference(DocumentKind source)
{
    DocumentSession &s = session();
    // Copying needs an open document that is not audited; otherwise the picker does not open.
    if (!s.isOpen() || s.isAudited())
        return;
    const QString number = ReferencePickerDialog::choose(dataModule(), source, s.header().text(0, col::DWBM), this);
    copyReferenceLines(dataModule().main(), s, source, number, currentLine());
    showDocument();
}
