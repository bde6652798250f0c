/*
 * Adds stock-out tools: a point-of-sale split, the remembered replenishment list, and a reference
 * menu for stock-in and stock-out sources. Copying branches on the source. Stock-in lines come
 * across as they are and the picker may be limited to the header partner. Another stock-out's
 * lines are split over this warehouse's stock, so they need a warehouse. Batch picking, goods
 * picking with stock and print variables are delegated to the session's StockOutRules.
 */
#include "depotrix/documents/ui/StockOutForm.h"

#include "depotrix/documents/session/DocumentCommands.h"
#include "depotrix/documents/stockout/StockOutPrintVariables.h"
#include "depotrix/documents/ui/PointOfSaleSplitDialog.h"
#include "depotrix/documents/ui/ReferencePickerDialog.h"
#include "depotrix/documents/ui/ReplenishmentDialog.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"

#include "common/MessageSink.h"

StockOutForm::StockOutForm(DataModule &dm, QWidget *parent)
    : DocumentForm(dm, kindTraits(DocumentKind::StockOut), parent), m_rules(&session().kindRules<StockOutRules>())
{
    addKindTool(QStringLiteral("split"), QStringLiteral("拆零[&C]"), [this, &dm] {
        // The split runs only on an open, unaudited document that has its warehouse.
        if (session().isOpen() && !session().isAudited() && !m_rules->lacksWarehouse(session())) {
            runPointOfSaleSplit(dm, session(), currentLine(), this);
            showDocument();
        }
    });
    // The replenishment dialog is not there yet.
    addKindTool(QStringLiteral("replenish"), QStringLiteral("补货[&R]"),
                [this, &dm] { ReplenishmentDialog::showRemembered(dm, this); });
    addReferenceMenu(
        {{QStringLiteral("入库单(&R)"), DocumentKind::StockIn}, {QStringLiteral("出库单(&C)"), DocumentKind::StockOut}},
        [this](DocumentKind source) { copyFromReference(source); });
}

void StockOutForm::copyFromReference(DocumentKind source)
{
    DocumentSession &s = session();
    if (!s.isOpen() || s.isAudited())
        return;
    const bool fromStockIn = source == DocumentKind::StockIn;
    // Another stock-out is split over this warehouse's stock: without a warehouse there is none to ask for.
    if (!fromStockIn && m_rules->lacksWarehouse(s))
        return;
    // Only a stock-in source is searched for the header partner; a stock-out source gets an empty
    // partner code.
    const QString partner = fromStockIn ? s.header().text(0, col::DWBM) : QString();
    const QString number = ReferencePickerDialog::choose(dataModule(), source, partner, this);
    // An empty number means the picker closed without a choice, so nothing is copied and the
    // display is left alone.
    if (number.isEmpty())
        return;
    if (fromStockIn)
        m_rules->copyStockInLines(s, number, currentLine());
    else
        m_rules->copyStockOutLines(s, number, currentLine());
    showDocument();
}

bool StockOutForm::runKindCommand(int command)
{
    // Only batch picking is handled here; every other command returns false.
    if (command != DocumentCommand::PickBatch)
        return false;
    m_rules->chooseBatch(session(), currentLine());
    return true;
}

int StockOutForm::pickerCommand(const QString &field) const
{
    // The batch column, matched case-insensitively, opens the batch picker instead of the base
    // form's default.
    if (field.compare(col::PH, Qt::CaseInsensitive) == 0)
        return DocumentCommand::PickBatch;
    return DocumentForm::pickerCommand(field);
}

int StockOutForm::pickGoodsIntoLines(int row)
{
    return m_rules->pickGoodsWithStock(session(), goodsChoosers(), row);
}

DocumentForm::PrintVariables StockOutForm::kindPrintVariables(const PrintRowSource &lines, int allRows)
{
    // The shared pointer keeps one StockOutPrintVariables alive for as long as any copy of the
    // returned lookup exists.
    auto variables = std::make_shared<const StockOutPrintVariables>(lines, allRows);
    return [variables](const QString &name) { return variables->value(name); };
}
