#include "depotrix/documents/split/SplitDocument.h"

#include "depotrix/documents/fifo/BatchStockQuery.h"
#include "depotrix/documents/session/GoodsHeaderCheck.h"
#include "depotrix/documents/split/SplitRecalculation.h"
#include "depotrix/documents/stockout/GoodsInStock.h"
#include "depotrix/shell/session/LoginState.h"
#include "depotrix/shell/values/NumericText.h"
#include "depotrix/shell/values/Rounding.h"

#include "common/Database.h"
#include "common/MessageSink.h"
#include "common/SqlValues.h"
#include "common/NoticeCaption.h"

#include <QSqlQuery>

namespace {
const QString kAmountCaption = QStringLiteral("拆零金额");

QString field(const char *name)
{
    return QString::fromLatin1(name);
}

bool isBatchCosting(const QString &flag)
{
    return flag.trimmed().compare(QStringLiteral("A"), Qt::CaseInsensitive) == 0;
}

QList<SplitLine> readLines(CachedDataSet &lines)
{
    QList<SplitLine> out;
    for (int row = 0; row < lines.rowCount(); ++row)
        out.append({lines.decimal(row, field("SPLIT_NUM")), lines.decimal(row, field("CBBL")),
                    lines.decimal(row, field("SL")), lines.decimal(row, field("DJ")), lines.decimal(row, field("JE"))});
    return out;
}

void writeLines(CachedDataSet &lines, const QList<SplitLine> &values)
{
    for (int row = 0; row < values.size(); ++row) {
        const SplitLine &line = values[row];
        for (const auto &[name, value] : {std::pair{"SL", line.quantity}, {"DJ", line.price}, {"JE", line.amount}}) {
            if (lines.value(row, field(name)).isNull() || lines.decimal(row, field(name)) != value)
                lines.setValue(row, field(name), QVariant::fromValue(value));
        }
    }
}

} // namespace

SplitDocument::SplitDocument(DocumentSession &session, Database &db, const LoginState &login, MessageSink &messages,
                             BatchChoicePort &batches)
    : m_session(session), m_db(db), m_login(login), m_messages(messages), m_batches(batches)
{
    m_session.setLineEntryRules(this);
    // A line's share of the source and of its cost are the definition's, copied for the recalculation;
    // the grid shows what came out: goods, batch, quantity, price and amount.
    CachedDataSet &lines = m_session.lines();
    for (const char *copied : {"SPLIT_NUM", "CBBL"}) {
        if (const int index = lines.fieldIndex(QString::fromLatin1(copied)); index >= 0) {
            DataField line = lines.field(index);
            line.visible = false;
            lines.updateField(index, line);
        }
    }
}

SplitDocument::~SplitDocument()
{
    m_session.setLineEntryRules(nullptr);
}

bool SplitDocument::editable() const
{
    return m_session.isOpen() && !m_session.isAudited();
}

QString SplitDocument::warehouse()
{
    return m_session.header().text(0, field("CKBM")).trimmed();
}

bool SplitDocument::isBatchSource()
{
    return isBatchCosting(m_session.header().text(0, field("CB")));
}

void SplitDocument::setHeader(const char *column, const QVariant &value)
{
    m_session.header().setValue(0, field(column), value);
}

Decimal SplitDocument::header(const char *column)
{
    return m_session.header().decimal(0, field(column));
}

bool SplitDocument::chooseSource(const QString &text, GoodsMatch match)
{
    if (!editable() || text.trimmed().isEmpty())
        return false;
    if (warehouse().isEmpty()) {
        m_messages.warn(QStringLiteral("请先填写[仓库]！"), kNoticeCaption);
        return false;
    }
    CachedDataSet &lines = m_session.lines();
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
    setHeader("SPBM", goods->code);
    setHeader("SPMC", goods->name);
    for (int i = 0; i < 4; ++i)
        setHeader(QStringLiteral("SX0%1").arg(i + 1).toLatin1().constData(), goods->attributes[i]);
    setHeader("JLDW", goods->unit);
    setHeader("CB", goods->costing);
    const QList<BatchStock> batches = batchesInStock(m_db, warehouse(), goods->code);
    if (batches.isEmpty()) {
        m_messages.warn(QStringLiteral("该") + m_login.goodsWord + QStringLiteral("库存数量为零！"), kNoticeCaption);
        return true;
    }
    setHeader("PH", isBatchSource() ? batches.first().batch : QString());
    setHeader("SL", 1);
    setHeader("DJ", QVariant::fromValue(batches.first().cost));
    setHeader("JE", QVariant::fromValue(batches.first().cost.rounded(2)));
    buildLines();
    return true;
}

bool SplitDocument::setSourcePrice(Decimal price)
{
    setHeader("DJ", QVariant::fromValue(price));
    setHeader("JE", QVariant::fromValue(roundAmount(kAmountCaption, header("SL").multipliedRounded(price, 2), m_messages)));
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
    const QString goods = m_session.header().text(0, field("SPBM")).trimmed();
    if (goods.isEmpty()) {
        m_messages.warn(QStringLiteral("请先输入") + m_login.goodsWord + QStringLiteral("编码！"), kNoticeCaption);
        return false;
    }
    if (!isBatchSource())
        return false;
    const std::optional<Decimal> cost = batchCost(m_db, warehouse(), goods, batch);
    setHeader("PH", batch);
    setSourcePrice(cost && !cost->isZero() ? *cost : goodsPrice(m_db, goods));
    return true;
}

bool SplitDocument::pickBatch()
{
    if (!editable() || warehouse().isEmpty() || !isBatchSource())
        return false;
    const QString goods = m_session.header().text(0, field("SPBM")).trimmed();
    if (goods.isEmpty())
        return false;
    const std::optional<BatchStock> chosen = m_batches.chooseBatch(warehouse(), goods);
    if (!chosen || chosen->batch.isEmpty())
        return false;
    setHeader("PH", chosen->batch);
    setSourcePrice(chosen->cost);
    return true;
}

bool SplitDocument::enterQuantity(const QString &text)
{
    if (!editable() || checkNumericText(text, m_login.qtyDecimals, QStringLiteral("拆零数量"), m_messages))
        return false;
    const Decimal quantity = parseNumber(text).value_or(Decimal());
    if (quantity <= Decimal()) {
        m_messages.warn(QStringLiteral("拆零数量必须大于零！"), kNoticeCaption);
        return false;
    }
    const QVariant oldQuantity = m_session.header().value(0, field("SL"));
    const QVariant oldAmount = m_session.header().value(0, field("JE"));
    setHeader("SL", QVariant::fromValue(quantity));
    setHeader("JE", QVariant::fromValue(roundAmount(kAmountCaption, header("DJ").multipliedRounded(quantity, 2), m_messages)));
    if (!recalculate()) {
        setHeader("SL", oldQuantity);
        setHeader("JE", oldAmount);
        return false;
    }
    absorbResidue(m_currentLine);
    return true;
}

bool SplitDocument::buildLines()
{
    const QString source = m_session.header().text(0, field("SPBM")).trimmed();
    QSqlQuery definition = m_db.exec(
        QStringLiteral("SELECT D.SPLIT_SPBM, D.SPMC, D.SX01, D.SX02, D.SX03, D.SX04, D.JLDW, D.SPLIT_NUM, D.CBBL, G.CB_FLAG "
                       "FROM SP_SPLIT D LEFT JOIN BM_SP G ON G.BM = D.SPLIT_SPBM WHERE D.SPBM = ? ORDER BY D.XH"),
        {source});
    if (!definition.next()) {
        m_messages.warn(QStringLiteral("该") + m_login.goodsWord + QStringLiteral("无拆零信息！"), kNoticeCaption);
        return false;
    }
    CachedDataSet &lines = m_session.lines();
    while (lines.rowCount() > 0)
        lines.deleteRow(lines.rowCount() - 1);
    const QString batch = m_session.header().text(0, field("PH"));
    do {
        const int row = m_session.appendLine();
        int column = 0;
        for (const char *name : {"SPBM", "SPMC", "SX01", "SX02", "SX03", "SX04", "JLDW"})
            lines.setValue(row, field(name), definition.value(column++).toString());
        lines.setValue(row, field("SPLIT_NUM"), QVariant::fromValue(toDecimal(definition.value(7), 4)));
        lines.setValue(row, field("CBBL"), QVariant::fromValue(toDecimal(definition.value(8), 2)));
        const QString costing = definition.value(9).toString();
        lines.setValue(row, field("CB"), costing);
        lines.setValue(row, field("PH"), isBatchCosting(costing) ? batch : QString());
    } while (definition.next());
    m_currentLine = 0;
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
    if (const std::optional<int> zero = recalculateSplitLines(values, header("SL"), header("JE"), m_login.qtyDecimals,
                                                              m_login.priceDecimals)) {
        refuseZeroLine(*zero);
        return false;
    }
    writeLines(lines, values);
    return true;
}

void SplitDocument::refuseZeroLine(int line)
{
    m_messages.warn(m_login.goodsWord + QStringLiteral("[") + m_session.lines().text(line, field("SPMC"))
                        + QStringLiteral("]按拆零数量折算后的数量为零，不能拆零！"),
                    kNoticeCaption);
}

void SplitDocument::absorbResidue(int current)
{
    CachedDataSet &lines = m_session.lines();
    QList<SplitLine> values = readLines(lines);
    absorbSplitResidue(values, header("JE"), current, m_login.priceDecimals);
    writeLines(lines, values);
}

std::optional<bool> SplitDocument::typed(DocumentSession &session, int row, const QString &name, const QString &text)
{
    CachedDataSet &lines = session.lines();
    if (name == u"PH") {
        if (!isBatchCosting(lines.text(row, field("CB"))))
            return false;
        lines.setValue(row, name, text);
        return true;
    }
    if (name != u"DJ" && name != u"JE")
        return false;  // the lines come from the definition only
    const DataField &f = lines.field(name);
    const std::optional<QVariant> value = setNumericText(text, f.size, f.caption(), m_messages);
    if (!value)
        return false;
    lines.setValue(row, name, *value);
    if (name == u"DJ") {
        const Decimal amount = lines.decimal(row, field("SL")).multipliedRounded(lines.decimal(row, field("DJ")), 2);
        lines.setValue(row, field("JE"), QVariant::fromValue(roundAmount(QStringLiteral("金额"), amount, m_messages)));
    }
    m_currentLine = row;
    absorbResidue(row);
    return true;
}

std::optional<QList<GoodsRow>> SplitDocument::goodsMatches(DocumentSession &, const QString &, GoodsMatch)
{
    return QList<GoodsRow>{};
}

std::optional<LineEntryRules::HeaderProblem> SplitDocument::headerProblem(DocumentSession &session)
{
    return goodsHeaderProblem(session, m_login.goodsWord, QStringLiteral("拆零"), QStringLiteral("[拆零数量]不正确！"));
}
