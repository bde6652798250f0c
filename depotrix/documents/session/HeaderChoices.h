#pragma once

#include "common/CodeName.h"
#include "depotrix/shell/values/WarehouseList.h"

#include <QList>
#include <QString>

class Database;
struct KindTraits;
struct OperatorRights;

// What the header's choice boxes offer: the warehouses the operator has rights for, the kind's
// stock-in or stock-out kinds, and the enabled employees as handlers (with the administrator while
// the administrator is logged in).
struct HeaderChoices {
    QList<WarehouseEntry> warehouses;
    QList<CodeName> kinds;
    QList<CodeName> handlers;

    // An operator without a default warehouse gets the first listed one, as every warehouse list gives it.
    static HeaderChoices load(Database &db, OperatorRights &state, const KindTraits &traits);

    const WarehouseEntry *warehouse(const QString &code) const;
    static const CodeName *find(const QList<CodeName> &list, const QString &code);
};
