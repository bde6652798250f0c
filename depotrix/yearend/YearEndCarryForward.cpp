#include "depotrix/yearend/YearEndCarryForward.h"

#include "depotrix/shell/values/RoundedQuotient.h"
#include "depotrix/yearend/StockUndoing.h"

#include "common/backup/DatabaseBackup.h"
#include "common/Database.h"
#include "common/Decimal.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"
#include "common/SqlValues.h"
#include "common/WriterLock.h"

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
    // Stock of goods missing from the goods list is read too: carried over silently it would be lost.
    QSqlQuery query = db.exec(QStringLiteral("SELECT %1, K.PH, K.KCSL, K.KCJE, K.CBJJ, K.SPBM FROM KC_KCDTB K "
                                             "LEFT JOIN BM_SP S ON K.SPBM = S.BM WHERE K.CKBM = ?")
                                  .arg(kGoodsColumns),
                              {warehouse});
    while (query.next()) {
        YearEndRow row = goodsOf(query);
        row.quantity = toDecimal(query.value(10), 4);
        row.amount = toDecimal(query.value(11), 2);
        row.cost = toDecimal(query.value(12), 4);
        rows.insert({warehouse, query.value(13).toString(), query.value(9).toString()}, row);
    }
    for (auto change = undoing.cbegin(); change != undoing.cend(); ++change) {
        if (!change.key().isIn(warehouse))
            continue;
        auto row = rows.find(change.key());
        if (row == rows.end()) {
            QSqlQuery goods = db.exec(QStringLiteral("SELECT %1 FROM BM_SP S WHERE S.BM = ?").arg(kGoodsColumns),
                                      {change.key().goods});
            row = rows.insert(change.key(), goods.next() ? goodsOf(goods) : YearEndRow{});
        }
        row->quantity += change->quantity;
        row->amount += change->amount;
        // The average cost its last posting of the year left, as the poster derives it.
        if (row->quantity > Decimal())
            row->cost = roundedQuotient(row->amount, row->quantity, priceDecimals);
    }
    for (auto row = rows.cbegin(); row != rows.cend(); ++row)
        if (row->goods.isEmpty() || row->goods.first().isNull())
            if (!row->quantity.isZero() || !row->amount.isZero())
                throw DbError(QStringLiteral("仓库[%1]中货品[%2]的库存（数量%3，金额%4）没有货品资料，不能结转！"
                                             "请先在货品资料中恢复该货品。")
                                  .arg(warehouse, row.key().goods, row->quantity.toString(), row->amount.toString()));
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

int openingDocumentsOn(Database &db, const QDate &day)
{
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM QCKCD_ZB WHERE RQ >= ? AND RQ < ?"),
                {dateText(day), dateText(day.addDays(1))})
        .toInt();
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

void YearEndCarryForward::keepNumberUsed(const QString &number)
{
    if (number.isEmpty())
        return;
    // The failed transaction took the numbers back with it; a failed carry-forward must not hand them
    // out again.
    try {
        Transaction keeping(m_db);
        nextDocNumber(m_db, m_context, QStringLiteral("QCKCD"));
        saveDocNumber(m_db, m_context, QStringLiteral("QCKCD"), number);
        keeping.commit();
    } catch (const std::exception &) {
        // The failure itself is what the user is told about.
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

    QString lastNumber;
    try {
        // A second carry-forward would give every warehouse its opening stock twice.
        const int openingsAsked = openingDocumentsOn(m_db, firstDay.date());
        if (openingsAsked > 0
            && m_messages.show(question(QStringLiteral("[") + dayText
                                        + QStringLiteral("]的期初库存单已经存在，再次结转会重复生成，继续吗？")))
                   != MsgYes)
            return false;

        BusyScope busy(m_messages);
        // The look again, the stock read and the write are one transaction that keeps every other writer
        // out: another carry-forward between the question and the write would double the opening unseen.
        // The new year's documents and the stock rows are read from one snapshot, so that an audit
        // meanwhile is in both or in neither.
        Transaction transaction(m_db);
        if (m_db.engine() == Engine::PostgreSQL)
            m_db.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
        lockAgainstWriters(m_db, {QStringLiteral("QCKCD_ZB")});
        if (openingDocumentsOn(m_db, firstDay.date()) != openingsAsked) {
            m_messages.show(notice(QStringLiteral("[") + dayText
                                   + QStringLiteral("]的期初库存单刚由其他操作员生成，本次结转没有写入任何数据，"
                                                    "请查看期初库存单后再决定是否结转！")));
            return false;
        }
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
            saveDocNumber(m_db, m_context, QStringLiteral("QCKCD"), document.number);
            lastNumber = document.number;
            documents.append(document);
        }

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
        keepNumberUsed(lastNumber);
        m_messages.show(notice(QStringLiteral("帐套结转失败！原因：") + errorText(e)));
        return false;
    }
    m_messages.show(notice(QStringLiteral("帐套结转成功！")));
    return true;
}
