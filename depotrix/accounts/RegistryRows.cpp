#include "depotrix/accounts/RegistryRows.h"

namespace RegistryRows {

void renumber(Database &registry)
{
    // The registry is always an SQLite file; rowid breaks ties between equal numbers.
    Transaction transaction(registry);
    registry.exec(QStringLiteral("UPDATE GG_ZT SET XH = (SELECT COUNT(*) FROM GG_ZT b WHERE "
                                 "(b.XH IS NULL AND GG_ZT.XH IS NOT NULL) OR b.XH < GG_ZT.XH "
                                 "OR (b.XH IS GG_ZT.XH AND b.rowid <= GG_ZT.rowid))"));
    transaction.commit();
}

void makeOnlyDefault(Database &registry, const QString &name)
{
    const QString column = registry.dialect().quoteIdentifier(QStringLiteral("Default"));
    Transaction transaction(registry);
    registry.exec(QStringLiteral("UPDATE GG_ZT SET %1 = 1 WHERE MC = ?").arg(column), {name});
    registry.exec(QStringLiteral("UPDATE GG_ZT SET %1 = 0 WHERE MC <> ? OR MC IS NULL").arg(column), {name});
    transaction.commit();
}

} // namespace RegistryRows
