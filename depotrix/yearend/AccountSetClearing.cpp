#include "depotrix/yearend/AccountSetClearing.h"

#include "depotrix/documents/posting/ClosedYear.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/catalogue/TableCatalogue.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/rights/RightsChecks.h"

#include "common/Database.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"
#include "common/SqlCondition.h"
#include "common/SqlValues.h"
#include "common/WriterLock.h"

#include <QDate>

namespace {

Message notice(const QString &text)
{
    return {text, kNoticeCaption, MsgIcon::Information, MsgOk, MsgOk};
}

Message question(const QString &text)
{
    return {text, kNoticeCaption, MsgIcon::Question, MsgYes | MsgNo, MsgNo};
}

// What may be cleared, and what the year end empties, is the program's to say: the account set's copy
// of the catalogue is data, and a copy that called the settings or the employees clearable would
// clear away the administrator's password or every login.
const CatalogueTable &shippedTable(const QString &name)
{
    const CatalogueTable *known = TableCatalogue::shipped().table(name.trimmed());
    if (!known)
        throw DbError(QStringLiteral("未知的数据表[%1]！").arg(name));
    return *known;
}

bool isClearable(const CatalogueTable &table)
{
    return table.inUse && table.group != QLatin1String("5");
}

QString quotedTable(Database &db, const CatalogueTable &table)
{
    return db.dialect().quoteIdentifier(table.name);
}

// The header of a document's lines table (RKD_MX: RKD_ZB), when the catalogue has one with a date.
const CatalogueTable *datedHeaderOf(const CatalogueTable &lines)
{
    if (!lines.name.endsWith(QLatin1String("_MX"), Qt::CaseInsensitive))
        return nullptr;
    const CatalogueTable *header = TableCatalogue::shipped().table(lines.name.chopped(3) + QStringLiteral("_ZB"));
    return header && header->column(col::RQ) ? header : nullptr;
}

// The orders and requests a stock-in names (RKD_ZB: ID_DHD, ID_SGD): an old one that a kept stock-in
// names stays, so that its receipt keeps the order's check when it is cancelled and audited again.
struct NamedBy {
    const char *header;
    const char *column;
};
constexpr NamedBy kNamedByStockIns[] = {{"DHD_ZB", "ID_DHD"}, {"SGD_ZB", "ID_SGD"}};

// The documents of `header` that the year clearing keeps: those dated from `nextYear` on (the new
// year's, entered before the old one was closed, drafts too) and the orders a kept stock-in names.
SqlStatement keptDocuments(Database &db, const CatalogueTable &header, const QString &nextYear)
{
    const QString table = quotedTable(db, header);
    SqlStatement kept{QStringLiteral("SELECT ID FROM %1 WHERE RQ >= ?").arg(table), {nextYear}};
    for (const NamedBy &named : kNamedByStockIns)
        if (header.name.compare(QLatin1String(named.header), Qt::CaseInsensitive) == 0) {
            kept.sql += QStringLiteral(" OR ID IN (SELECT %1 FROM RKD_ZB WHERE RQ >= ? AND %1 IS NOT NULL)")
                            .arg(db.dialect().quoteIdentifier(QString::fromLatin1(named.column)));
            kept.params << nextYear;
        }
    return kept;
}

// Empties a year-end table up to `nextYear`, keeping the documents keptDocuments names with their
// lines, whichever table is emptied first. A table without dates (the stocktake preparation list)
// stays: what it holds may be a count of the open year in progress.
void emptyUpTo(Database &db, const CatalogueTable &table, const QString &nextYear)
{
    const CatalogueTable *header = table.column(col::RQ) ? &table : datedHeaderOf(table);
    if (!header)
        return;
    const SqlStatement kept = keptDocuments(db, *header, nextYear);
    db.exec(QStringLiteral("DELETE FROM %1 WHERE ID NOT IN (%2)").arg(quotedTable(db, table), kept.sql), kept.params);
}

// The goods' own attachments, removed with them: naming goods there is no use.
bool isGoodsAttachment(const QString &table)
{
    return table.compare(tbl::SP_BQDY, Qt::CaseInsensitive) == 0
           || table.compare(tbl::SP_PIC, Qt::CaseInsensitive) == 0;
}

// The places a goods code is in use, from the catalogue the program ships (the account set's copy may
// be empty or stale): every goods column of a document header or line, a stock row, the stocktake list
// and both sides of the split and assembly definitions.
QList<std::pair<QString, QString>> goodsUses(Database &db)
{
    QList<std::pair<QString, QString>> uses;
    for (const CatalogueTable &table : TableCatalogue::shipped().tablesInUse()) {
        if (table.name.compare(tbl::BM_SP, Qt::CaseInsensitive) == 0 || isGoodsAttachment(table.name)
            || !db.tableExists(table.name))
            continue;
        for (const QString column : {col::SPBM, col::SPLIT_SPBM, col::ASS_SPBM})
            if (table.column(column))
                uses.emplace_back(table.name, column);
    }
    return uses;
}

// Disabled goods that nothing names, as a condition on BM_SP: the list and the delete both say it.
QString unusedDisabledGoods(Database &db, const QList<std::pair<QString, QString>> &uses)
{
    QString condition = QStringLiteral("BM_SP.QY_FLAG = 'F'");
    for (const auto &[table, column] : uses)
        condition += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 U WHERE U.%2 = BM_SP.BM)")
                         .arg(db.dialect().quoteIdentifier(table), db.dialect().quoteIdentifier(column));
    return condition;
}

} // namespace

AccountSetClearing::AccountSetClearing(Database &db, const OperatorRights &state, MessageSink &messages)
    : m_db(db), m_state(state), m_messages(messages)
{
}

bool AccountSetClearing::mayClear()
{
    return !lacksOtherRight(m_db, m_state, rightkey::SJQL, m_messages);
}

bool AccountSetClearing::clearYear(const QString &yearText)
{
    bool isNumber = false;
    const int year = yearText.trimmed().toInt(&isNumber);
    if (!isNumber || year < 1900 || year > 9998) {
        m_messages.show(notice(QStringLiteral("请先填写[结转数据所属年度]!")));
        return false;
    }
    if (!mayClear())
        return false;
    if (m_messages.show(question(QStringLiteral("为确保数据安全，在清理") + QString::number(year)
                                 + QStringLiteral("年数据前，请您确认已经结转成功，继续吗？")))
        != MsgYes)
        return false;
    const QString nextYear = dateText(QDate(year + 1, 1, 1));
    try {
        BusyScope busy(m_messages);
        Transaction transaction(m_db);
        // What is kept is decided in the deletes themselves, with every writer of these tables kept out
        // until the commit: a stock-in saved meanwhile cannot name an order that is being removed.
        QStringList cleared{QStringLiteral("QCKCD_ZB"), QStringLiteral("QCKCD_MX")};
        for (const CatalogueTable &table : TableCatalogue::shipped().tablesInUse())
            if (table.yearEnd && isClearable(table) && m_db.tableExists(table.name))
                cleared << table.name;
        lockAgainstWriters(m_db, cleared);
        for (const CatalogueTable &table : TableCatalogue::shipped().tablesInUse())
            if (table.yearEnd && isClearable(table) && m_db.tableExists(table.name))
                emptyUpTo(m_db, table, nextYear);
        m_db.exec(QStringLiteral("DELETE FROM QCKCD_MX WHERE ID IN (SELECT ID FROM QCKCD_ZB WHERE RQ < ?)"),
                  {nextYear});
        m_db.exec(QStringLiteral("DELETE FROM QCKCD_ZB WHERE RQ < ?"), {nextYear});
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
    if (list.fieldCount() == 0) {
        list.addField({.name = col::TableName, .label = QStringLiteral("表名"), .readOnly = true});
        list.addField({.name = col::DisplayName, .label = QStringLiteral("表说明"), .readOnly = true});
        list.addField({.name = col::IsType, .visible = false});
        list.addField({.name = col::IsExecute, .kind = FieldKind::Flag, .label = QStringLiteral("选中")});
    }
    QList<const CatalogueTable *> offered;
    for (const CatalogueTable &table : TableCatalogue::shipped().tables())
        if (isClearable(table) && m_db.tableExists(table.name))
            offered << &table;
    std::stable_sort(offered.begin(), offered.end(),
                     [](const CatalogueTable *a, const CatalogueTable *b) { return a->group < b->group; });
    QList<QVariantList> rows;
    for (const CatalogueTable *table : offered)
        rows.append({table->name, table->displayName, table->group, QStringLiteral("F")});
    list.loadRows(rows);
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
        for (int i = 0; i < tables.size(); ++i) {
            if (progress)
                progress(i + 1);
            const CatalogueTable &table = shippedTable(tables.at(i));
            if (!isClearable(table))
                throw DbError(QStringLiteral("数据表[%1]不能清理！").arg(table.name));
            // An older account set may lack a table of a newer catalogue: there is nothing in it to clear.
            if (m_db.tableExists(table.name))
                m_db.exec(QStringLiteral("DELETE FROM ") + quotedTable(m_db, table));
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
        // The list and the delete are one transaction that keeps other writers out, and the delete says
        // the conditions again: goods another operator enabled or put on a document meanwhile stay.
        Transaction transaction(m_db);
        const QList<std::pair<QString, QString>> uses = goodsUses(m_db);
        QStringList locked{tbl::BM_SP};
        for (const auto &use : uses)
            if (!locked.contains(use.first, Qt::CaseInsensitive))
                locked << use.first;
        lockAgainstWriters(m_db, locked);
        const QString unused = unusedDisabledGoods(m_db, uses);
        for (const QString attachment : {tbl::SP_BQDY, tbl::SP_PIC})
            m_db.exec(QStringLiteral("DELETE FROM %1 WHERE SPBM IN (SELECT BM FROM BM_SP WHERE %2)")
                          .arg(m_db.dialect().quoteIdentifier(attachment), unused));
        m_db.exec(QStringLiteral("DELETE FROM BM_SP WHERE ") + unused);
        transaction.commit();
    } catch (const std::exception &e) {
        m_messages.show(notice(QStringLiteral("删除失败！原因：") + errorText(e)));
        return false;
    }
    m_messages.show(notice(QStringLiteral("删除成功！")));
    return true;
}
