/*
 * Holds the split document's rules. chooseSource fills the header from a goods lookup and the
 * first batch in stock. enterBatch, pickBatch and enterQuantity change the header's batch, price
 * or quantity. buildLines turns the source's SP_SPLIT rows into fresh lines. recalculate derives
 * each line's SL, DJ and JE from the header SL and JE. absorbResidue then puts the rounding
 * difference on m_currentLine, so the line amounts total the header JE. Line edits arrive through
 * typed, which accepts only PH on batch-costed lines and DJ or JE.
 */
#include "depotrix/documents/split/SplitDocument.h"

#include "depotrix/documents/fifo/BatchStockQuery.h"
#include "depotrix/documents/session/GoodsHeaderCheck.h"
#include "depotrix/documents/split/SplitRecalculation.h"
#include "depotrix/documents/stockout/GoodsInStock.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/session/AccountSetSettings.h"
#include "depotrix/shell/values/NumericText.h"
#include "depotrix/shell/values/Rounding.h"

#include "common/Database.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"
#include "common/SqlValues.h"

#include <QSqlQuery>

namespace {
// Caption handed to roundAmount for messages about the header amount.
const QString kAmountCaption = QStringLiteral("拆零金额");

// A trimmed flag equal to "A" (letter case ignored) means batch costing. It is checked on the
// header CB and on each line's CB.
bool isBatchCosting(const QString &flag)
{
    return flag.trimmed().compare(QStringLiteral("A"), Qt::CaseInsensitive) == 0;
}

// Row i becomes list entry i, which is the order writeLines relies on when it writes the values
// back.
QList<SplitLine> readLines(CachedDataSet &lines)
{
    QList<SplitLine> out;
    for (int row = 0; row < lines.rowCount(); ++row)
        out.append({lines.decimal(row, col::SPLIT_NUM), lines.decimal(row, col::CBBL), lines.decimal(row, col::SL),
                    lines.decimal(row, col::DJ), lines.decimal(row, col::JE)});
    return out;
}

void writeLines(CachedDataSet &lines, const QList<SplitLine> &values)
{
    for (int row = 0; row < values.size(); ++row) {
        const SplitLine &line = values[row];
        for (const auto &[name, value] :
             {std::pair{col::SL, line.quantity}, {col::DJ, line.price}, {col::JE, line.amount}}) {
            // Only SL, DJ and JE are written back, and only where a cell is null or differs, so
            // unchanged cells are not stored again.
            if (lines.value(row, name).isNull() || lines.decimal(row, name) != value)
                lines.setValue(row, name, QVariant::fromValue(value));
        }
    }
}

} // namespace

SplitDocument::SplitDocument(DocumentSession &session, Database &db, const AccountSetSettings &login,
                             MessageSink &messages, BatchChoicePort &batches)
    : m_session(session), m_db(db), m_login(login), m_messages(messages), m_batches(batches)
{
    // A line's share of the source and of its cost are the definition's, copied for the recalculation;
    // the grid shows what came out: goods, batch, quantity, price and amount.
    CachedDataSet &lines = m_session.lines();
    // SPLIT_NUM and CBBL stay in the data but are hidden. A column the set lacks (index below 0)
    // is skipped.
    for (const char *copied : {col::SPLIT_NUM, col::CBBL}) {
        if (const int index = lines.fieldIndex(QString::fromLatin1(copied)); index >= 0) {
            DataField line = lines.field(index);
            line.visible = false;
            lines.updateField(index, line);
        }
    }
}

bool SplitDocument::editable() const
{
    return m_session.isOpen() && !m_session.isAudited();
}

QString SplitDocument::warehouse()
{
    return m_session.header().text(0, col::CKBM).trimmed();
}

bool SplitDocument::isBatchSource()
{
    return isBatchCosting(m_session.header().text(0, col::CB));
}

void SplitDocument::setHeader(const char *column, const QVariant &value)
{
    m_session.header().setValue(0, column, value);
}

Decimal SplitDocument::header(const char *column)
{
    return m_session.header().decimal(0, column);
}

bool SplitDocument::chooseSource(const QString &text, GoodsMatch match)
{
    // An empty text or a closed or audited document is refused without a message.
    if (!editable() || text.trimmed().isEmpty())
        return false;
    if (warehouse().isEmpty()) {
        m_messages.warn(QStringLiteral("请先填写[仓库]！"), kNoticeCaption);
        return false;
    }
    CachedDataSet &lines = m_session.lines();
    // The old lines are cleared before the lookup, so they are gone even when no goods is found or
    // the pick is cancelled.
    while (lines.rowCount() > 0)
        lines.deleteRow(lines.rowCount() - 1);
    const QList<GoodsRow> matches = findGoodsInStock(m_db, text, match, warehouse(), m_login.allowNegativeStock);
    if (matches.isEmpty()) {
        m_messages.warn(QStringLiteral("无符合条件的") + m_login.goodsWord + QStringLiteral("！"), kNoticeCaption);
        return false;
    }
    const std::optional<GoodsRow> goods = pickOneGoods(m_session.ui(), matches);
    if (!goods)
        return false;
    setHeader(col::SPBM, goods->code);
    setHeader(col::SPMC, goods->name);
    // attributes[0..3] go into SX01..SX04.
    for (int i = 0; i < 4; ++i)
        setHeader(QStringLiteral("SX0%1").arg(i + 1).toLatin1().constData(), goods->attributes[i]);
    setHeader(col::JLDW, goods->unit);
    setHeader(col::CB, goods->costing);
    const QList<BatchStock> batches = batchesInStock(m_db, warehouse(), goods->code);
    // The goods stays in the header without batch, price or lines, and the call still counts as a
    // success.
    if (batches.isEmpty()) {
        m_messages.warn(QStringLiteral("该") + m_login.goodsWord + QStringLiteral("库存数量为零！"), kNoticeCaption);
        return true;
    }
    // The first batchesInStock row supplies the cost for any goods. Its batch is copied only for
    // batch-costed goods.
    setHeader(col::PH, isBatchSource() ? batches.first().batch : QString());
    setHeader(col::SL, 1);
    setHeader(col::DJ, QVariant::fromValue(batches.first().cost));
    // With quantity 1, JE is the cost rounded to 2 places. For example, a cost of 12.3456 gives
    // 12.35.
    setHeader(col::JE, QVariant::fromValue(batches.first().cost.rounded(2)));
    // A failed build is not reported through the return value: the header did take the goods.
    buildLines();
    return true;
}

bool SplitDocument::setSourcePrice(Decimal price)
{
    setHeader(col::DJ, QVariant::fromValue(price));
    // Example: SL 3 at price 4.1234 gives 12.3702, stored as 12.37. The lines are then rebuilt
    // from the definition, which drops any line edits.
    setHeader(col::JE, QVariant::fromValue(
                           roundAmount(kAmountCaption, header(col::SL).multipliedRounded(price, 2), m_messages)));
    return buildLines();
}

bool SplitDocument::enterBatch(const QString &batch)
{
    if (!editable())
        return false;
    if (warehouse().isEmpty()) {
        m_messages.warn(QStringLiteral("请先填写[仓库]！"), kNoticeCaption);
        return false;
    }
    const QString goods = m_session.header().text(0, col::SPBM).trimmed();
    if (goods.isEmpty()) {
        m_messages.warn(QStringLiteral("请先输入") + m_login.goodsWord + QStringLiteral("编码！"), kNoticeCaption);
        return false;
    }
    // A source not costed by batch ignores the batch without a message.
    if (!isBatchSource())
        return false;
    const std::optional<Decimal> cost = batchCost(m_db, warehouse(), goods, batch);
    setHeader(col::PH, batch);
    // The batch is set even when it has no stock cost. A missing or zero cost falls back to the
    // goods price.
    setSourcePrice(cost && !cost->isZero() ? *cost : goodsPrice(m_db, goods));
    return true;
}

bool SplitDocument::pickBatch()
{
    if (!editable() || warehouse().isEmpty() || !isBatchSource())
        return false;
    const QString goods = m_session.header().text(0, col::SPBM).trimmed();
    if (goods.isEmpty())
        return false;
    const std::optional<BatchStock> chosen = m_batches.chooseBatch(warehouse(), goods);
    // A cancelled pick, or one with an empty batch, changes nothing.
    if (!chosen || chosen->batch.isEmpty())
        return false;
    setHeader(col::PH, chosen->batch);
    setSourcePrice(chosen->cost);
    return true;
}

bool SplitDocument::enterQuantity(const QString &text)
{
    // A true result from checkNumericText refuses the text.
    if (!editable() || checkNumericText(text, m_login.qtyDecimals, QStringLiteral("拆零数量"), m_messages))
        return false;
    // Text that does not parse becomes 0, which the next check refuses.
    const Decimal quantity = parseNumber(text).value_or(Decimal());
    if (quantity <= Decimal()) {
        m_messages.warn(QStringLiteral("拆零数量必须大于零！"), kNoticeCaption);
        return false;
    }
    // The old SL and JE are restored if a line would round to quantity 0. recalculateSplitLines
    // leaves the lines unchanged in that case, so the document is back as it was.
    const QVariant oldQuantity = m_session.header().value(0, col::SL);
    const QVariant oldAmount = m_session.header().value(0, col::JE);
    setHeader(col::SL, QVariant::fromValue(quantity));
    setHeader(col::JE, QVariant::fromValue(
                           roundAmount(kAmountCaption, header(col::DJ).multipliedRounded(quantity, 2), m_messages)));
    if (!recalculate()) {
        setHeader(col::SL, oldQuantity);
        setHeader(col::JE, oldAmount);
        return false;
    }
    absorbResidue(m_currentLine);
    return true;
}

bool SplitDocument::buildLines()
{
    const QString source = m_session.header().text(0, col::SPBM).trimmed();
    // The first seven columns map by position onto SPBM…JLDW in the loop below. XH sets the line
    // order. Through the LEFT JOIN, goods missing from BM_SP get a null CB_FLAG, which counts as
    // not batch-costed.
    QSqlQuery definition = m_db.exec(
        QStringLiteral(
            "SELECT D.SPLIT_SPBM, D.SPMC, D.SX01, D.SX02, D.SX03, D.SX04, D.JLDW, D.SPLIT_NUM, D.CBBL, G.CB_FLAG "
            "FROM SP_SPLIT D LEFT JOIN BM_SP G ON G.BM = D.SPLIT_SPBM WHERE D.SPBM = ? ORDER BY D.XH"),
        {source});
    // With no definition rows, the existing lines are left in place.
    if (!definition.next()) {
        m_messages.warn(QStringLiteral("该") + m_login.goodsWord + QStringLiteral("无拆零信息！"), kNoticeCaption);
        return false;
    }
    CachedDataSet &lines = m_session.lines();
    while (lines.rowCount() > 0)
        lines.deleteRow(lines.rowCount() - 1);
    const QString batch = m_session.header().text(0, col::PH);
    do {
        const int row = m_session.lineEntry().appendLine();
        int column = 0;
        for (const char *name : {col::SPBM, col::SPMC, col::SX01, col::SX02, col::SX03, col::SX04, col::JLDW})
            lines.setValue(row, name, definition.value(column++).toString());
        // SPLIT_NUM is kept to 4 places and CBBL to 2.
        lines.setValue(row, col::SPLIT_NUM, QVariant::fromValue(toDecimal(definition.value(7), 4)));
        lines.setValue(row, col::CBBL, QVariant::fromValue(toDecimal(definition.value(8), 2)));
        const QString costing = definition.value(9).toString();
        lines.setValue(row, col::CB, costing);
        // Only batch-costed result lines inherit the source's batch.
        lines.setValue(row, col::PH, isBatchCosting(costing) ? batch : QString());
    } while (definition.next());
    // After a rebuild, the first line takes the rounding residue.
    m_currentLine = 0;
    // If any line rounds to quantity 0, all the new lines are dropped.
    if (!recalculate()) {
        while (lines.rowCount() > 0)
            lines.deleteRow(lines.rowCount() - 1);
        return false;
    }
    absorbResidue(m_currentLine);
    return true;
}

bool SplitDocument::recalculate()
{
    CachedDataSet &lines = m_session.lines();
    QList<SplitLine> values = readLines(lines);
    if (const std::optional<int> zero = recalculateSplitLines(values, header(col::SL), header(col::JE),
                                                              m_login.qtyDecimals, m_login.priceDecimals)) {
        refuseZeroLine(*zero);
        return false;
    }
    writeLines(lines, values);
    return true;
}

void SplitDocument::refuseZeroLine(int line)
{
    m_messages.warn(m_login.goodsWord + QStringLiteral("[") + m_session.lines().text(line, col::SPMC)
                        + QStringLiteral("]按拆零数量折算后的数量为零，不能拆零！"),
                    kNoticeCaption);
}

void SplitDocument::absorbResidue(int current)
{
    CachedDataSet &lines = m_session.lines();
    QList<SplitLine> values = readLines(lines);
    absorbSplitResidue(values, header(col::JE), current, m_login.priceDecimals);
    writeLines(lines, values);
}

std::optional<bool> SplitDocument::typed(DocumentSession &session, int row, const QString &name, const QString &text)
{
    CachedDataSet &lines = session.lines();
    if (name == col::PH) {
        if (!isBatchCosting(lines.text(row, col::CB)))
            return false;
        lines.setValue(row, name, text);
        return true;
    }
    // Every column other than PH, DJ and JE is refused.
    if (name != col::DJ && name != col::JE)
        return false; // the lines come from the definition only
    const DataField &f = lines.field(name);
    // The text is checked against the field's size and caption. A refusal leaves the cell
    // unchanged.
    const std::optional<QVariant> value = setNumericText(text, f.size, f.caption(), m_messages);
    if (!value)
        return false;
    lines.setValue(row, name, *value);
    if (name == col::DJ) {
        // Example: SL 6 at DJ 1.2345 gives JE 7.407, rounded to 7.41.
        const Decimal amount = lines.decimal(row, col::SL).multipliedRounded(lines.decimal(row, col::DJ), 2);
        lines.setValue(row, col::JE, QVariant::fromValue(roundAmount(QStringLiteral("金额"), amount, m_messages)));
    }
    // The edited row becomes the current line and absorbs the difference, so the amounts keep
    // adding up to the header JE. Its price then follows its new amount.
    m_currentLine = row;
    absorbResidue(row);
    return true;
}

std::optional<QList<GoodsRow>> SplitDocument::goodsMatches(DocumentSession &, const QString &, GoodsMatch)
{
    // Always an empty match list, because goods reach the lines only from the definition.
    return QList<GoodsRow>{};
}

std::optional<LineEntryRules::HeaderProblem> SplitDocument::headerProblem(DocumentSession &session)
{
    return goodsHeaderProblem(session, m_login.goodsWord, QStringLiteral("拆零"), QStringLiteral("[拆零数量]不正确！"));
}
