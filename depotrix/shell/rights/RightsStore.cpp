/*
 * Reads the lists the rights editor shows, and reads and writes the four rights strings of
 * employees (BM_YG) and groups (BM_QXZ). loadHolderRights and saveHolderRights work for either
 * holder and add the QXZ column for employees; saveHolderRights can also require the row to still
 * hold the values read earlier. joinGroup and updateGroupMembers lock BM_QXZ against writers
 * inside a transaction, then copy a group's rights to employees. reloadLoginRights refreshes the
 * logged-in operator's copy.
 */
#include "depotrix/shell/rights/RightsStore.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/RowWriter.h"
#include "depotrix/shell/rights/RightsChecks.h"

#include "common/Database.h"
#include "common/WriterLock.h"

#include <QSet>
#include <QSqlQuery>

namespace {

QString holderTable(RightsHolder holder)
{
    return holder == RightsHolder::Employee ? tbl::BM_YG : tbl::BM_QXZ;
}

// Takes the first two columns of each row as code and name.
QList<CodeName> codeNames(Database &db, const QString &sql)
{
    QList<CodeName> rows;
    QSqlQuery q = db.exec(sql);
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString()});
    return rows;
}

// Columns are read in kRightsColumns order, with QXZ fifth only when withGroup is set.
HolderRights rightsOf(const QSqlQuery &q, bool withGroup)
{
    HolderRights rights{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), {}};
    if (withGroup)
        rights.group = q.value(4).toString();
    return rights;
}

const QString kRightsColumns = QStringLiteral("QX_CD, QX_DJ, QX_CK, QX_QT");

} // namespace

QList<CodeName> loadRightsHolders(Database &db, RightsHolder holder)
{
    return codeNames(db, QStringLiteral("SELECT BM, MC FROM %1 ORDER BY BM").arg(holderTable(holder)));
}

QList<CodeName> loadEnabledGroups(Database &db)
{
    return codeNames(db, QStringLiteral("SELECT BM, MC FROM BM_QXZ WHERE QY_FLAG = 'T' ORDER BY BM"));
}

QList<RightsDocumentKind> loadDocumentKinds(Database &db)
{
    const QString openingStock = QStringLiteral("QCKCD");
    QList<RightsDocumentKind> kinds;
    QSet<QString> seen;
    QSqlQuery q = db.exec(QStringLiteral("SELECT TableName, BillName FROM GG_TB_ZB WHERE BillName <> '' ORDER BY ID"));
    while (q.next()) {
        const QString table = q.value(0).toString().trimmed();
        // The opening-stock kind has a five-letter code and is listed last by hand; three letters of
        // its table would make a kind that no document uses.
        if (table.startsWith(openingStock, Qt::CaseInsensitive))
            continue;
        // The kind is the first three letters of the table name, upper-cased; a later table with
        // the same three letters is skipped, so the first one by ID gives the name.
        const QString kind = table.left(3).toUpper();
        if (kind.isEmpty() || seen.contains(kind))
            continue;
        seen.insert(kind);
        kinds.append({kind, q.value(1).toString()});
    }
    kinds.append({openingStock, QStringLiteral("期初库存单")});
    return kinds;
}

QList<CodeName> loadRightsWarehouses(Database &db)
{
    QList<CodeName> rows;
    QSqlQuery q = db.exec(QStringLiteral("SELECT BM, MC, CC FROM BM_CK WHERE QY_FLAG = 'T' ORDER BY BM"));
    while (q.next())
        rows.append({q.value(0).toString(), QString(4 * qMax(0, q.value(2).toInt()), u' ') + q.value(1).toString()});
    return rows;
}

QList<CodeName> loadSpecialRights(Database &db)
{
    return codeNames(db, QStringLiteral("SELECT ZJF, MC FROM GG_QX ORDER BY BM"));
}

std::optional<HolderRights> loadHolderRights(Database &db, RightsHolder holder, const QString &code)
{
    const bool employee = holder == RightsHolder::Employee;
    // For an employee this reads QX_CD, QX_DJ, QX_CK, QX_QT, QXZ FROM BM_YG WHERE BM = ?; a group
    // gets the first four columns from BM_QXZ.
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1%2 FROM %3 WHERE BM = ?")
                              .arg(kRightsColumns, employee ? QStringLiteral(", QXZ") : QString(), holderTable(holder)),
                          {code});
    if (!q.next())
        return std::nullopt;
    return rightsOf(q, employee);
}

void saveHolderRights(Database &db, RightsHolder holder, const QString &code, const HolderRights &rights,
                      const std::optional<HolderRights> &loaded)
{
    const bool employee = holder == RightsHolder::Employee;
    QStringList columns{col::QX_CD, col::QX_DJ, col::QX_CK, col::QX_QT};
    QVariantList params{rights.menu, rights.doc, rights.warehouse, rights.other};
    if (employee) {
        columns << col::QXZ;
        params << rights.group;
    }
    QStringList sets, where{QStringLiteral("BM = ?")};
    for (const QString &column : columns)
        sets << column + QStringLiteral(" = ?");
    // The code is bound after the SET values to fill the first WHERE placeholder; the held values
    // are bound after it in column order.
    params << code;
    if (loaded) {
        // Another administrator's save since these rights were read is not undone by this one.
        const QStringList held{loaded->menu, loaded->doc, loaded->warehouse, loaded->other, loaded->group};
        for (qsizetype i = 0; i < columns.size(); ++i) {
            where << db.dialect().holdsValue(QStringLiteral("COALESCE(%1, '')").arg(columns[i]), ColumnKind::Text);
            params << (held[i].isNull() ? QStringLiteral("") : held[i]); // a null text would bind as NULL
        }
    }
    // Zero updated rows means no row matched both the code and the held values, because the row
    // was removed or changed, and this is reported as a stale row.
    if (db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                       .arg(holderTable(holder), sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))),
                   params)
        == 0)
        throw DbError(RowWriter::staleRowMessage());
}

HolderRights joinGroup(Database &db, const QString &employeeCode, const QString &groupCode)
{
    Transaction transaction(db);
    // The group's rights as they are written: a group saved meanwhile would leave its member on rights
    // the group no longer has.
    lockAgainstWriters(db, {tbl::BM_QXZ});
    const std::optional<HolderRights> group = loadHolderRights(db, RightsHolder::Group, groupCode);
    if (!group)
        throw DbError(QStringLiteral("权限组[%1]不存在！").arg(groupCode));
    HolderRights rights = *group;
    rights.group = groupCode;
    // Without `loaded` the employee's row is overwritten whatever it held.
    saveHolderRights(db, RightsHolder::Employee, employeeCode, rights);
    transaction.commit();
    return rights;
}

int updateGroupMembers(Database &db, const QString &groupCode)
{
    Transaction transaction(db);
    lockAgainstWriters(db, {tbl::BM_QXZ});
    const std::optional<HolderRights> group = loadHolderRights(db, RightsHolder::Group, groupCode);
    if (!group)
        throw DbError(QStringLiteral("权限组[%1]不存在！").arg(groupCode));
    // Only the four rights strings are copied; QXZ selects the members and is left unchanged.
    const int updated = db.execute(
        QStringLiteral("UPDATE BM_YG SET QX_CD = ?, QX_DJ = ?, QX_CK = ?, QX_QT = ? WHERE QXZ = ?"),
        {group->menu, group->doc, group->warehouse, group->other, groupCode});
    transaction.commit();
    return updated;
}

void reloadLoginRights(Database &db, OperatorRights &state)
{
    // A missing employee row empties all four strings, so the operator keeps no rights unless he
    // is the administrator.
    const HolderRights rights =
        loadHolderRights(db, RightsHolder::Employee, state.currentUserCode).value_or(HolderRights{});
    state.menuRights = rights.menu;
    state.docRights = rights.doc;
    state.warehouseRights = rights.warehouse;
    state.otherRights = rights.other;
    // hideCosts is recomputed after otherRights is replaced, because hidesCosts reads the new
    // string.
    state.hideCosts = hidesCosts(state);
}
