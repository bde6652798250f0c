#include "depotrix/documents/ui/StockInForm.h"

#include "depotrix/documents/stockin/StockInReferenceCopy.h"
#include "depotrix/documents/ui/ReferencePickerDialog.h"
#include "depotrix/shell/app/DataModule.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>

StockInForm::StockInForm(DataModule &dm, QWidget *parent) : DocumentForm(dm, kindTraits(DocumentKind::StockIn), parent)
{
    auto *menu = new QMenu(this);
    const struct {
        const char *text;
        DocumentKind source;
    } entries[] = {{"订货单(&D)", DocumentKind::PurchaseOrder},
                   {"申购单(&S)", DocumentKind::PurchaseRequest},
                   {"入库单(&R)", DocumentKind::StockIn},
                   {"出库单(&C)", DocumentKind::StockOut}};
    for (const auto &entry : entries) {
        const DocumentKind source = entry.source;
        menu->addAction(QString::fromUtf8(entry.text), this, [this, source] { copyFromReference(source); });
    }
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("reference"));
    button->setText(QStringLiteral("参考[&K]"));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    toolBar()->insertWidget(action(QStringLiteral("layout")), button);
}

void StockInForm::copyFromReference(DocumentKind source)
{
    DocumentSession &s = session();
    if (!s.isOpen() || s.isAudited())
        return;
    const QString number = ReferencePickerDialog::choose(dataModule(), source, s.header().text(0, QStringLiteral("DWBM")), this);
    copyReferenceLines(dataModule().main(), s, source, number, currentLine());
    showDocument();
}
