/*
 * Loads the header's choice lists from the database once and looks codes up in them. Codes are
 * compared trimmed and ignoring case, so a code with padding or in other letter case still finds
 * its entry. The first match is returned as a pointer into its list, valid only while that list is
 * unchanged.
 */
#include "depotrix/documents/session/HeaderChoices.h"

#include "depotrix/documents/KindTraits.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/rights/RightsChecks.h"

#include "common/Database.h"

#include <QSqlQuery>

namespace {

QList<CodeName> codeNames(Database &db, const QString &sql)
{
    QList<CodeName> list;
    QSqlQuery query = db.exec(sql);
    while (query.next())
        list.append({query.value(0).toString(), query.value(1).toString().trimmed()});
    return list;
}

bool sameCode(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

HeaderChoices HeaderChoices::load(Database &db, OperatorRights &state, const KindTraits &traits)
{
    HeaderChoices choices;
    // The default warehouse is passed as a copy for openWarehouseList to settle, then stored back
    // into the rights state.
    QString defaultWarehouse = state.defaultWarehouse;
    choices.warehouses = openWarehouseList(db, QString(), warehouseRightFilter(state, col::BM), defaultWarehouse);
    state.rememberDefaultWarehouse(defaultWarehouse);
    // The table name comes from the kind table, never from the user.
    if (!traits.kindListTable.isEmpty())
        choices.kinds = codeNames(db, QStringLiteral("SELECT BM, MC FROM ") + traits.kindListTable
                                          + QStringLiteral(" WHERE QY_FLAG = 'T' ORDER BY BM"));
    // Kinds stay empty for a kind without a kind table. Handlers are the enabled employees in code
    // order, with the logged-in administrator appended last.
    choices.handlers = codeNames(db, QStringLiteral("SELECT BM, MC FROM BM_YG WHERE QY_FLAG = 'T' ORDER BY BM"));
    if (state.isAdministrator())
        choices.handlers.append({state.currentUserCode, state.currentUserName});
    return choices;
}

const WarehouseEntry *HeaderChoices::warehouse(const QString &code) const
{
    for (const WarehouseEntry &entry : warehouses) {
        if (sameCode(entry.code, code))
            return &entry;
    }
    return nullptr;
}

const CodeName *HeaderChoices::find(const QList<CodeName> &list, const QString &code)
{
    for (const CodeName &entry : list) {
        if (sameCode(entry.code, code))
            return &entry;
    }
    return nullptr;
}
