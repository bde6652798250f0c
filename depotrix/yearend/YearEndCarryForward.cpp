#include "depotrix/yearend/YearEndCarryForward.h"

#include "depotrix/shell/values/RoundedQuotient.h"
#include "depotrix/yearend/StockUndoing.h"

#include "common/backup/DatabaseBackup.h"
#include "common/Database.h"
#include "common/Decimal.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"
#include "common/SqlValues.h"

#include <QDateTime>

namespace {

Message notice(const QString &text)
{
    return {text, kNoticeCaption, MsgIcon::Information, MsgOk, MsgOk};
}

Message question(const QString &text)
{
    return {text, kNoticeCaption, MsgIcon::Question, MsgYes | MsgNo, MsgNo};
}

struct OpeningLine {
    QVariantList values; // SPBM .. CB, in the order of the line insert
    Decimal quantity;
    Decimal amount;
};

struct OpeningDocument {
    QString number;
    QString warehouseCode;
    QString warehouseName;
    QList<OpeningLine> lines;
};

// A stock row as it stood at the year's end, with the goods' columns a line copies.
struct YearEndRow {
    QVariantList goods; // SPBM, TM, MC, SX01..SX04, JLDW
    QVariant costing;   // CB_FLAG
    Decimal quantity, amount, cost;
};

const QString kGoodsColumns = QStringLiteral("S.BM, S.TM, S.MC, S.SX01, S.SX02, S.SX03, S.SX04, S.JLDW, S.CB_FLAG");

YearEndRow goodsOf(const QSqlQuery &query)
{
    YearEndRow row;
    for (int column = 0; column < 8; ++column)
        row.goods << query.value(column);
    row.costing = query.value(8);
    return row;
}

// The warehouse's stock rows as at the end of the year: today's rows less what the documents dated
// after it moved (`undoing`), also where those emptied a row that has been removed since.
QList<OpeningLine> stockLines(Database &db, const QString &warehouse, const QMap<StockPlace, StockChange> &undoing,
                              int priceDecimals)
{
    QMap<StockPlace, YearEndRow> rows;
    QSqlQuery query = db.exec(QStringLiteral("SELECT %1, K.PH, K.KCSL, K.KCJE, K.CBJJ FROM KC_KCDTB K, BM_SP S "
                                             "WHERE K.SPBM = S.BM AND K.CKBM = ?")
                                  .arg(kGoodsColumns),
                              {warehouse});
    while (query.next()) {
        YearEndRow row = goodsOf(query);
        row.quantity = toDecimal(query.value(10), 4);
        row.amount = toDecimal(query.value(11), 2);
        row.cost = toDecimal(query.value(12), 4);
        rows.insert({warehouse, row.goods.first().toString(), query.value(9).toString()}, row);
    }
    for (auto change = undoing.cbegin(); change != undoing.cend(); ++change) {
        if (!change.key().isIn(warehouse))
            continue;
        auto row = rows.find(change.key());
        if (row == rows.end()) {
            QSqlQuery goods = db.exec(QStringLiteral("SELECT %1 FROM BM_SP S WHERE S.BM = ?").arg(kGoodsColumns),
                                      {change.key().goods});
            if (!goods.next())
                continue; // goods no longer listed are not carried, as their stock rows are not
            row = rows.insert({warehouse, change.key().goods, change.key().batch}, goodsOf(goods));
        }
        row->quantity += change->quantity;
        row->amount += change->amount;
        // The average cost its last posting of the year left, as the poster derives it.
        if (row->quantity > Decimal())
            row->cost = roundedQuotient(row->amount, row->quantity, priceDecimals);
    }
    QList<OpeningLine> lines;
    for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
        if (row->quantity.isZero() && row->amount.isZero())
            continue;
        OpeningLine line;
        line.quantity = row->quantity;
        line.amount = row->amount;
        line.values = row->goods;
        line.values << row.key().batch << QVariant::fromValue(row->quantity) << QVariant::fromValue(row->cost)
                    << QVariant::fromValue(row->amount) << row->costing;
        lines.append(line);
    }
    return lines;
}

} // namespace

YearEndCarryForward::YearEndCarryForward(Database &db, NumberingContext context, int priceDecimals,
                                         MessageSink &messages)
    : m_db(db), m_context(std::move(context)), m_priceDecimals(priceDecimals), m_messages(messages)
{
}

bool YearEndCarryForward::backupPasses(const QString &backupFile)
{
    if (backupFile.isEmpty()) {
        m_messages.show(notice(QStringLiteral("请先完成[第一步：备份帐套]！")));
        return false;
    }
    try {
        DatabaseBackup::verify(backupFile, m_db.engine());
        return true;
    } catch (const std::exception &e) {
        m_messages.show(notice(QStringLiteral("备份文件未通过检查，请重新备份！原因：") + errorText(e)));
        return false;
    }
}

bool YearEndCarryForward::run(const QString &yearText, const QString &backupFile)
{
    m_documents.clear();
    bool isNumber = false;
    const int year = yearText.trimmed().toInt(&isNumber);
    if (!isNumber || year < 1900 || year > 9998) {
        m_messages.show(notice(QStringLiteral("请先填写[结转数据所属年度]!")));
        return false;
    }
    if (!backupPasses(backupFile))
        return false;
    if (m_messages.show(question(QStringLiteral("为确保数据安全，在结转前应先备份[") + QString::number(year)
                                 + QStringLiteral("]年帐套，您确信已经备份了吗？")))
        != MsgYes)
        return false;
    const QDateTime firstDay(QDate(year + 1, 1, 1), QTime(0, 0));
    const QString dayText = dateText(firstDay.date());

    try {
        // A second carry-forward would give every warehouse its opening stock twice.
        if (m_db.scalar(QStringLiteral("SELECT 1 FROM QCKCD_ZB WHERE RQ >= ? AND RQ < ?"),
                        {dayText, dateText(firstDay.date().addDays(1))})
                .isValid()
            && m_messages.show(question(QStringLiteral("[") + dayText
                                        + QStringLiteral("]的期初库存单已经存在，再次结转会重复生成，继续吗？")))
                   != MsgYes)
            return false;

        BusyScope busy(m_messages);
        // The new year's documents and the stock rows are read from one snapshot, so that an audit meanwhile
        // is in both or in neither.
        Transaction reading(m_db);
        if (m_db.engine() == Engine::PostgreSQL)
            m_db.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
        // The new year's documents may be entered before the old year is closed: the stock they moved
        // belongs to the new year, not to its opening.
        const QMap<StockPlace, StockChange> undoing = stockChangesUndoing(m_db, firstDay.date());
        QList<OpeningDocument> documents;
        QSqlQuery warehouses = m_db.exec(QStringLiteral("SELECT BM, MC FROM BM_CK ORDER BY BM"));
        while (warehouses.next()) {
            OpeningDocument document;
            document.warehouseCode = warehouses.value(0).toString();
            document.warehouseName = warehouses.value(1).toString();
            document.lines = stockLines(m_db, document.warehouseCode, undoing, m_priceDecimals);
            if (document.lines.isEmpty())
                continue;
            document.number = nextDocNumber(m_db, m_context, QStringLiteral("QCKCD"));
            // Used at once: a failed carry-forward must not hand the number out again.
            saveDocNumber(m_db, m_context, QStringLiteral("QCKCD"), document.number);
            documents.append(document);
        }
        reading.commit();

        Transaction transaction(m_db);
        QSqlQuery header = m_db.prepare(QStringLiteral("INSERT INTO QCKCD_ZB (ID, RQ, CKBM, CKMC, ZDR, ZDRBM, SHR, "
                                                       "ZSL, ZJE, SH) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'T')"));
        for (const OpeningDocument &document : documents) {
            Decimal quantity, amount;
            for (const OpeningLine &line : document.lines) {
                quantity += line.quantity;
                amount += line.amount;
            }
            m_db.execPrepared(header, {document.number, firstDay, document.warehouseCode, document.warehouseName,
                                       m_context.userName, m_context.userCode, m_context.userName,
                                       QVariant::fromValue(quantity), QVariant::fromValue(amount)});
        }
        QSqlQuery lines = m_db.prepare(QStringLiteral(
            "INSERT INTO QCKCD_MX (ID, XH, SPBM, SPTM, SPMC, SX01, SX02, SX03, SX04, JLDW, PH, SL, DJ, JE, CB) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const OpeningDocument &document : documents) {
            int position = 0;
            for (const OpeningLine &line : document.lines)
                m_db.execPrepared(lines, QVariantList{document.number, ++position} + line.values);
        }
        transaction.commit();
        for (const OpeningDocument &document : documents)
            m_documents << document.number;
    } catch (const std::exception &e) {
        m_messages.show(notice(QStringLiteral("帐套结转失败！原因：") + errorText(e)));
        return false;
    }
    m_messages.show(notice(QStringLiteral("帐套结转成功！")));
    return true;
}
