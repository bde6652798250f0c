#include "depotrix/documents/transfer/TransferRules.h"

#include "depotrix/documents/fifo/BatchStockQuery.h"
#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/documents/stockout/GoodsInStock.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/session/LoginState.h"
#include "depotrix/shell/values/ListRows.h"
#include "depotrix/shell/values/NumericText.h"
#include "depotrix/shell/values/Rounding.h"

#include "common/Database.h"
#include "common/MessageSink.h"
#include "common/SqlValues.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("提示：");

QString field(const char *name)
{
    return QString::fromLatin1(name);
}

bool isBatchGoods(DocumentSession &session, int row)
{
    return session.lines().text(row, field("CB")).trimmed().compare(QStringLiteral("A"), Qt::CaseInsensitive) == 0;
}

QString sourceOf(DocumentSession &session)
{
    return session.header().rowCount() > 0 ? session.header().text(0, field("DCCKBM")).trimmed() : QString();
}

// The goods columns a bulk fill copies onto a line, in this order.
const char *const kGoodsColumns[] = {"SPBM", "SPTM", "SPMC", "SX01", "SX02", "SX03", "SX04", "JLDW", "CB"};

// One line a bulk fill writes: the goods columns in kGoodsColumns order, the batch, quantity and
// price; the amount is their rounded product unless given.
struct FilledLine {
    QVariantList goods;
    QString batch;
    Decimal quantity, price;
    std::optional<Decimal> amount;
};

} // namespace

TransferRules::TransferRules(Database &db, const LoginState &login, MessageSink &messages, BatchChoicePort &batches)
    : m_db(db), m_login(login), m_messages(messages), m_batches(batches)
{
}

bool TransferRules::lacksSource(DocumentSession &session)
{
    if (!sourceOf(session).isEmpty())
        return false;
    m_messages.warn(QStringLiteral("请先填写[调出仓库]！"), kCaption);
    return true;
}

bool TransferRules::lacksGoods(DocumentSession &session, int row)
{
    if (!session.lines().text(row, field("SPBM")).trimmed().isEmpty())
        return false;
    m_messages.warn(QStringLiteral("请先输入") + m_login.goodsWord + QStringLiteral("编码！"), kCaption);
    return true;
}

Decimal TransferRules::costOrGoodsPrice(std::optional<Decimal> cost, const QString &goods)
{
    return cost && !cost->isZero() ? *cost : goodsPrice(m_db, goods);
}

std::optional<bool> TransferRules::typed(DocumentSession &session, int row, const QString &name, const QString &text)
{
    if (name == u"SPBM") {
        if (text.trimmed().isEmpty())
            return std::nullopt;
        return lacksSource(session) ? std::optional<bool>(false) : std::nullopt;
    }
    if (name == u"SL") {
        const DataField &quantity = session.lines().field(name);
        if (checkNumericText(text, quantity.size, quantity.caption(), m_messages) || lacksSource(session)
            || lacksGoods(session, row))
            return false;
        if (!isBatchGoods(session, row))
            return std::nullopt;
        return allocate(session, row, Decimal::parse(text).value_or(Decimal()));
    }
    if (name == u"PH") {
        if (lacksSource(session) || lacksGoods(session, row) || !isBatchGoods(session, row))
            return false;
        const QString goods = session.lines().text(row, field("SPBM")).trimmed();
        session.setValue(row, field("PH"), text);
        session.setValue(row, field("DJ"),
                         QVariant::fromValue(costOrGoodsPrice(batchCost(m_db, sourceOf(session), goods, text), goods)));
        return true;
    }
    return std::nullopt;
}

bool TransferRules::allocate(DocumentSession &session, int row, Decimal quantity)
{
    CachedDataSet &lines = session.lines();
    const QString goods = lines.text(row, field("SPBM")).trimmed();
    const QList<AllocatedPiece> pieces = allocateFifo(quantity, lines.text(row, field("PH")),
                                                      batchesInStock(m_db, sourceOf(session), goods), goodsPrice(m_db, goods));
    if (pieces.isEmpty())
        return false;
    QList<std::pair<QString, QVariant>> goodsColumns;
    for (const char *name : kGoodsColumns)
        goodsColumns.append({field(name), lines.value(row, field(name))});
    for (int i = 0; i < pieces.size(); ++i) {
        int line = row;
        if (i > 0) {
            line = session.appendLine();
            for (const auto &[column, value] : goodsColumns)
                session.setValue(line, column, value);
        }
        session.setValue(line, field("PH"), pieces[i].batch);
        session.setValue(line, field("DJ"), QVariant::fromValue(pieces[i].price));
        session.setValue(line, field("SL"), QVariant::fromValue(pieces[i].quantity));
    }
    return true;
}

std::optional<QList<GoodsRow>> TransferRules::goodsMatches(DocumentSession &session, const QString &text, GoodsMatch match)
{
    if (lacksSource(session))
        return QList<GoodsRow>{};
    const QList<GoodsRow> found = findGoodsInStock(m_db, text, match, sourceOf(session), m_login.allowNegativeStock);
    if (found.isEmpty())
        m_messages.warn(QStringLiteral("无符合条件的") + m_login.goodsWord + QStringLiteral("！"));
    return found;
}

void TransferRules::goodsFilled(DocumentSession &session, int row)
{
    const QString goods = session.lines().text(row, field("SPBM")).trimmed();
    const QList<BatchStock> batches = batchesInStock(m_db, sourceOf(session), goods);
    const std::optional<Decimal> cost = batches.isEmpty() ? std::nullopt : std::optional<Decimal>(batches.first().cost);
    session.setValue(row, field("PH"), batches.isEmpty() ? QString() : batches.first().batch);
    session.setValue(row, field("DJ"), QVariant::fromValue(costOrGoodsPrice(cost, goods)));
}

bool TransferRules::chooseBatch(DocumentSession &session, int row)
{
    if (!session.isOpen() || session.isAudited() || row < 0 || row >= session.lines().rowCount() || lacksSource(session)
        || lacksGoods(session, row) || !isBatchGoods(session, row))
        return false;
    const std::optional<BatchStock> chosen
        = m_batches.chooseBatch(sourceOf(session), session.lines().text(row, field("SPBM")).trimmed());
    if (!chosen || chosen->batch.isEmpty())
        return false;
    session.setValue(row, field("PH"), chosen->batch);
    session.setValue(row, field("DJ"), QVariant::fromValue(chosen->cost));
    return true;
}

int TransferRules::lineToFill(DocumentSession &session, int row)
{
    if (row >= 0 && row < session.lines().rowCount() && session.lines().text(row, field("SPBM")).trimmed().isEmpty())
        return row;
    return session.appendLine();
}

namespace {

// Writes `filled` with the recalculation switch off, then recomputes the totals once.
bool writeLines(DocumentSession &session, const QList<FilledLine> &filled, int row, MessageSink &messages,
                int (*lineToFill)(DocumentSession &, int))
{
    session.setRecalculation(false);
    for (const FilledLine &line : filled) {
        row = lineToFill(session, row);
        int column = 0;
        for (const char *name : kGoodsColumns)
            session.setValue(row, field(name), line.goods.value(column++));
        session.setValue(row, field("PH"), line.batch);
        session.setValue(row, field("SL"), QVariant::fromValue(line.quantity));
        session.setValue(row, field("DJ"), QVariant::fromValue(line.price));
        const Decimal amount = line.amount ? *line.amount
                                           : roundAmount(QStringLiteral("金额"), line.quantity.multipliedRounded(line.price, 2), messages);
        session.setValue(row, field("JE"), QVariant::fromValue(amount));
    }
    session.setRecalculation(true);
    session.calculate();
    return !filled.isEmpty();
}

} // namespace

bool TransferRules::transferAll(DocumentSession &session, const QString &category, int row)
{
    if (!session.isOpen() || session.isAudited() || lacksSource(session))
        return false;
    QString sql = QStringLiteral("SELECT K.SPBM, S.TM, S.MC, S.SX01, S.SX02, S.SX03, S.SX04, S.JLDW, S.CB_FLAG, K.PH, K.KCSL, "
                                 "K.CBJJ, S.DJ FROM KC_KCDTB K JOIN BM_SP S ON K.SPBM = S.BM WHERE K.CKBM = ? AND K.KCSL > 0");
    QVariantList params{sourceOf(session)};
    const QString prefix = category.trimmed();
    if (!prefix.isEmpty() && prefix != u"%") {
        sql += QStringLiteral(" AND ") + m_db.dialect().likeExpression(QStringLiteral("S.LB"));
        params << SqlDialect::startsWithPattern(prefix);
    }
    QSqlQuery query = m_db.exec(sql, params);
    QList<FilledLine> filled;
    while (query.next()) {
        FilledLine line;
        for (int column = 0; column < 9; ++column)
            line.goods << query.value(column).toString();
        line.batch = query.value(9).toString();
        line.quantity = toDecimal(query.value(10));
        const Decimal cost = toDecimal(query.value(11));
        line.price = cost > Decimal() ? cost : toDecimal(query.value(12));
        filled << line;
    }
    // Goods, then batch, in byte order: the same on every engine and collation.
    std::sort(filled.begin(), filled.end(), [](const FilledLine &a, const FilledLine &b) {
        const int goods = QString::compare(a.goods.first().toString(), b.goods.first().toString());
        return goods != 0 ? goods < 0 : QString::compare(a.batch, b.batch) < 0;
    });
    return writeLines(session, filled, row, m_messages, &TransferRules::lineToFill);
}

bool TransferRules::copyStockInLines(DocumentSession &session, const QString &number, int row)
{
    if (!session.isOpen() || session.isAudited())
        return false;
    QSqlQuery source = m_db.exec(QStringLiteral("SELECT SPBM, SPTM, SPMC, SX01, SX02, SX03, SX04, JLDW, CB, PH, SL, DJ, JE FROM ")
                                     + kindTraits(DocumentKind::StockIn).lineTable() + QStringLiteral(" WHERE ID = ? ORDER BY XH"),
                                 {number.trimmed()});
    const QString warehouse = sourceOf(session);
    QList<FilledLine> filled;
    while (source.next()) {
        FilledLine line;
        for (int column = 0; column < 9; ++column)
            line.goods << source.value(column).toString();
        line.batch = source.value(9).toString();
        line.quantity = toDecimal(source.value(10));
        const std::optional<Decimal> cost
            = warehouse.isEmpty() ? std::nullopt : batchCost(m_db, warehouse, line.goods.first().toString(), line.batch);
        if (cost && *cost > Decimal()) {
            line.price = *cost;
        } else {
            line.price = toDecimal(source.value(11));
            line.amount = toDecimal(source.value(12));
        }
        filled << line;
    }
    return writeLines(session, filled, row, m_messages, &TransferRules::lineToFill);
}

bool TransferRules::copyTransferLines(DocumentSession &session, const QString &number, int row)
{
    if (!session.isOpen() || session.isAudited() || lacksSource(session))
        return false;
    QSqlQuery source = m_db.exec(QStringLiteral("SELECT SPBM, SPTM, SPMC, SX01, SX02, SX03, SX04, JLDW, CB, SL FROM ")
                                     + kindTraits(DocumentKind::Transfer).lineTable() + QStringLiteral(" WHERE ID = ? ORDER BY XH"),
                                 {number.trimmed()});
    QList<FilledLine> filled;
    while (source.next()) {
        QVariantList goodsColumns;
        for (int column = 0; column < 9; ++column)
            goodsColumns << source.value(column).toString();
        const QString goods = goodsColumns.first().toString().trimmed();
        for (const AllocatedPiece &piece : allocateCopiedLine(toDecimal(source.value(9)), batchesInStock(m_db, sourceOf(session), goods),
                                                              goodsPrice(m_db, goods)))
            filled << FilledLine{goodsColumns, piece.batch, piece.quantity, piece.price, std::nullopt};
    }
    return writeLines(session, filled, row, m_messages, &TransferRules::lineToFill);
}

Decimal TransferRules::sourceStock(Database &db, const QString &warehouse, const QString &goods)
{
    // No stock row gives NULL, which is no stock.
    return toDecimal(db.scalar(QStringLiteral("SELECT SUM(KCSL) FROM KC_KCDTB WHERE CKBM = ? AND SPBM = ?"),
                               {warehouse.trimmed(), goods.trimmed()}));
}

void TransferRules::loadCategories(Database &db, CachedDataSet &list)
{
    list.load(db, QStringLiteral("SELECT BM, MC, CC FROM BM_SPLB WHERE QY_FLAG = 'T' ORDER BY BM"));
    indentTreeNames(list, QStringLiteral("ALL"));
}
