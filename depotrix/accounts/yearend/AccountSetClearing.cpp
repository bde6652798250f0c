/*
 * Carries out the destructive clearing actions of an account set: a year-end clearing, emptying
 * chosen tables, and deleting disabled goods that nothing uses. Each public action first checks
 * the special right SJQL through mayClear, then asks a yes/no question, then runs its deletes
 * inside one Transaction that is committed only after the last statement. Any exception is shown
 * as a notice and the action returns false. Every table name that reaches a statement is passed
 * through knownTable and checked against the shipped catalogue.
 */
#include "depotrix/accounts/yearend/AccountSetClearing.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/catalogue/TableCatalogue.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/rights/RightsChecks.h"

#include "common/Database.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"
#include "common/SqlValues.h"

#include <QDate>

namespace {

// An information box with only an OK button.
Message notice(const QString &text)
{
    return {text, kNoticeCaption, MsgIcon::Information, MsgOk, MsgOk};
}

// A yes/no question whose default button is No, so going on needs an explicit Yes; callers proceed
// only when show() returns MsgYes.
Message question(const QString &text)
{
    return {text, kNoticeCaption, MsgIcon::Question, MsgYes | MsgNo, MsgNo};
}

// A table name of the catalogue copy, quoted as the shipped catalogue spells it; any other name is
// refused, so no text of a row ever becomes part of a statement unchecked.
QString knownTable(Database &db, const QString &name)
{
    // The name is trimmed before the lookup. The text returned is the catalogue entry's own name,
    // quoted by the database dialect, not the caller's spelling.
    const CatalogueTable *known = TableCatalogue::shipped().table(name.trimmed());
    // Throwing rather than returning empty sends the enclosing action to its catch, which reports
    // the name and skips the commit.
    if (!known)
        throw DbError(QStringLiteral("未知的数据表[%1]！").arg(name));
    return db.dialect().quoteIdentifier(known->name);
}

void emptyTable(Database &db, const QString &name)
{
    // There is no WHERE clause, so every row of the table goes.
    db.exec(QStringLiteral("DELETE FROM ") + knownTable(db, name));
}

// The places a goods code is in use: the goods columns of detail and stock tables, the stocktake
// list, and both sides of the split and assembly definitions.
QList<std::pair<QString, QString>> goodsUses(Database &db)
{
    QList<std::pair<QString, QString>> uses;
    // Which tables hold a goods column comes from the column catalogue GG_TB_MX, from its rows
    // whose column name MC is SPBM. Of those, only line tables (name containing _MX, in any case)
    // and the stock table KC_KCDTB count.
    QSqlQuery query = db.exec(
        QStringLiteral("SELECT DISTINCT TableName FROM GG_TB_MX WHERE MC = 'SPBM' ORDER BY TableName"));
    while (query.next()) {
        const QString table = query.value(0).toString().trimmed();
        if (table.contains(QLatin1String("_MX"), Qt::CaseInsensitive)
            || table.compare(tbl::KC_KCDTB, Qt::CaseInsensitive) == 0)
            uses.append({table, col::SPBM});
    }
    // Fixed uses are added after the catalogue's. A pair that also came from the catalogue only
    // repeats one NOT EXISTS test later.
    uses.emplace_back(tbl::PDD_FB, col::SPBM);
    uses.emplace_back(tbl::SP_SPLIT, col::SPBM);
    uses.emplace_back(tbl::SP_SPLIT, col::SPLIT_SPBM);
    uses.emplace_back(tbl::SP_ASS, col::SPBM);
    uses.emplace_back(tbl::SP_ASS, col::ASS_SPBM);
    return uses;
}

} // namespace

AccountSetClearing::AccountSetClearing(Database &db, const OperatorRights &state, MessageSink &messages)
    : m_db(db), m_state(state), m_messages(messages)
{
}

bool AccountSetClearing::mayClear()
{
    // The sink is passed on, so any refusal text comes from lacksOtherRight; the result is true
    // only when no lack is found.
    return !lacksOtherRight(m_db, m_state, QStringLiteral("SJQL"), m_messages);
}

bool AccountSetClearing::clearYear(const QString &yearText)
{
    bool isNumber = false;
    const int year = yearText.trimmed().toInt(&isNumber);
    // The range keeps year + 1 a valid date. Text such as " 2023 " is trimmed and accepted, while
    // "2023a" or an empty box gets the fill-in notice.
    if (!isNumber || year < 1900 || year > 9998) {
        m_messages.show(notice(QStringLiteral("请先填写[结转数据所属年度]!")));
        return false;
    }
    // The right is checked after the year, so a bad year is reported even to an operator without
    // SJQL.
    if (!mayClear())
        return false;
    if (m_messages.show(question(QStringLiteral("为确保数据安全，在清理") + QString::number(year)
                                 + QStringLiteral("年数据前，请您确认已经结转成功，继续吗？")))
        != MsgYes)
        return false;
    // For 2023 this is the text of 2024-01-01; opening-stock documents dated on or after it
    // survive the deletes below.
    const QString nextYear = dateText(QDate(year + 1, 1, 1));
    try {
        BusyScope busy(m_messages);
        QStringList tables;
        // The tables marked IsEnd = 'T' are read before the transaction opens, in catalogue ID
        // order, which is also the order in which they are emptied.
        QSqlQuery query = m_db.exec(QStringLiteral("SELECT TableName FROM GG_TB_ZB WHERE IsEnd = 'T' ORDER BY ID"));
        while (query.next())
            tables << query.value(0).toString();
        Transaction transaction(m_db);
        // A name not in the shipped catalogue throws from knownTable and stops the loop before the
        // commit.
        for (const QString &table : tables)
            emptyTable(m_db, table);
        // Lines go before headers because the subquery finds their document IDs through QCKCD_ZB;
        // deleting the headers first would leave these lines behind.
        m_db.exec(QStringLiteral("DELETE FROM QCKCD_MX WHERE ID IN (SELECT ID FROM QCKCD_ZB WHERE RQ < ?)"),
                  {nextYear});
        m_db.exec(QStringLiteral("DELETE FROM QCKCD_ZB WHERE RQ < ?"), {nextYear});
        // Reached only when every delete succeeded; an exception jumps past it to the catch.
        transaction.commit();
    } catch (const std::exception &e) {
        m_messages.show(notice(QStringLiteral("帐套清理失败！原因：") + errorText(e)));
        return false;
    }
    m_messages.show(notice(QStringLiteral("帐套清理成功！")));
    return true;
}

void AccountSetClearing::loadClearableTables(CachedDataSet &list)
{
    // Fields are added only on the first call, so reloading the same list keeps a single set of
    // columns.
    if (list.fieldCount() == 0) {
        list.addField({.name = col::TableName, .label = QStringLiteral("表名"), .readOnly = true});
        list.addField({.name = col::DisplayName, .label = QStringLiteral("表说明"), .readOnly = true});
        list.addField({.name = col::IsType, .visible = false});
        list.addField({.name = col::IsExecute, .kind = FieldKind::Flag, .label = QStringLiteral("选中")});
    }
    // Tables known by name only (IsUse 'F') were never created in the account set.
    list.load(
        m_db,
        QStringLiteral("SELECT TableName, DisplayName, IsType, IsExecute FROM GG_TB_ZB WHERE IsType <> ? AND IsUse = ? "
                       "ORDER BY IsType, ID"),
        {QStringLiteral("5"), QStringLiteral("T")});
    // The stored IsExecute flags are overwritten so that every row starts unticked. Group 5 is
    // never offered, and rows come grouped by IsType, then by ID.
    for (int row = 0; row < list.rowCount(); ++row)
        list.setValue(row, col::IsExecute, QStringLiteral("F"));
}

bool AccountSetClearing::clearTables(const QStringList &tables, const std::function<void(int)> &progress)
{
    if (!mayClear())
        return false;
    if (m_messages.show(question(QStringLiteral("您确信要清理吗?"))) != MsgYes)
        return false;
    try {
        BusyScope busy(m_messages);
        Transaction transaction(m_db);
        // The callback hears 1 for the first table, so a list of three reports 1, 2 and 3, each
        // before that table is handled.
        for (int i = 0; i < tables.size(); ++i) {
            if (progress)
                progress(i + 1);
            // The name is checked against the catalogue before the existence test, so an unknown
            // name throws even when no such table exists.
            const QString table = knownTable(m_db, tables.at(i));
            // An older account set may lack a table of a newer catalogue: there is nothing in it to clear.
            if (m_db.tableExists(tables.at(i).trimmed()))
                m_db.exec(QStringLiteral("DELETE FROM ") + table);
        }
        transaction.commit();
    } catch (const std::exception &e) {
        m_messages.show(notice(QStringLiteral("帐套数据清理失败！原因：") + errorText(e)));
        return false;
    }
    m_messages.show(notice(QStringLiteral("帐套数据清理成功！")));
    return true;
}

bool AccountSetClearing::removeUnusedDisabledGoods()
{
    if (!mayClear())
        return false;
    if (m_messages.show(question(QStringLiteral("您确信要删除吗?"))) != MsgYes)
        return false;
    try {
        BusyScope busy(m_messages);
        QString sql = QStringLiteral("SELECT BM FROM BM_SP WHERE QY_FLAG = 'F'");
        const SqlDialect &dialect = m_db.dialect();
        // Each use adds one NOT EXISTS test; a disabled goods code is selected only when no row in
        // any use table carries it.
        for (const auto &[table, column] : goodsUses(m_db))
            sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 U WHERE U.%2 = BM_SP.BM)")
                       .arg(knownTable(m_db, table), dialect.quoteIdentifier(column));
        QStringList unused;
        // The unused codes are collected before the transaction opens. Each code is then deleted
        // together with its SP_BQDY and SP_PIC rows.
        QSqlQuery query = m_db.exec(sql);
        while (query.next())
            unused << query.value(0).toString();
        Transaction transaction(m_db);
        // An empty list still commits an empty transaction and reports success.
        for (const QString &code : unused) {
            m_db.exec(QStringLiteral("DELETE FROM BM_SP WHERE BM = ?"), {code});
            m_db.exec(QStringLiteral("DELETE FROM SP_BQDY WHERE SPBM = ?"), {code});
            m_db.exec(QStringLiteral("DELETE FROM SP_PIC WHERE SPBM = ?"), {code});
        }
        transaction.commit();
    } catch (const std::exception &e) {
        m_messages.show(notice(QStringLiteral("删除失败！原因：") + errorText(e)));
        return false;
    }
    m_messages.show(notice(QStringLiteral("删除成功！")));
    return true;
}
