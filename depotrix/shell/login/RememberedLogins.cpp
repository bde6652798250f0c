/*
 * Reads and writes the GG_DL table of the registry database. list turns its rows into
 * RememberedLogin entries for the login dialog, store updates or adds the row of one login code,
 * clear empties the table, and rememberedPassword reverses the scrambling that store applied to a
 * remembered password.
 */
#include "depotrix/shell/login/RememberedLogins.h"

#include "common/Credentials.h"
#include "common/Database.h"

#include <QSqlQuery>

namespace RememberedLogins {

QList<RememberedLogin> list(Database &registry, const QString &adminDefaultPassword)
{
    QList<RememberedLogin> logins;
    QSqlQuery q = registry.exec(QStringLiteral("SELECT BM, MC, DLMC, MM, JZMM FROM GG_DL ORDER BY BM"));
    while (q.next())
        logins.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       q.value(4).toString() == QLatin1String("T")});
    // The fallback administrator entry is only returned, not written, so the table stays empty
    // until store is called.
    if (logins.isEmpty())
        logins.append({QStringLiteral("000"), QStringLiteral("管理员"), QStringLiteral("admin"),
                       scramblePassword(adminDefaultPassword, 0), true});
    return logins;
}

void store(Database &registry, const QString &code, const QString &name, const QString &loginName, bool remember,
           const QString &password)
{
    const QString scrambled = remember ? scramblePassword(password, 0) : QString();
    const QString flag = remember ? QStringLiteral("T") : QStringLiteral("F");
    Transaction tx(registry);
    // The row is updated first and inserted only when no row changed, so an existing code gets no
    // second row; the transaction keeps both steps together.
    if (registry.execute(QStringLiteral("UPDATE GG_DL SET MC = ?, DLMC = ?, MM = ?, JZMM = ? WHERE BM = ?"),
                         {name, loginName, scrambled, flag, code})
        == 0)
        registry.exec(QStringLiteral("INSERT INTO GG_DL (BM, MC, DLMC, MM, JZMM) VALUES (?, ?, ?, ?, ?)"),
                      {code, name, loginName, scrambled, flag});
    tx.commit();
}

void clear(Database &registry)
{
    registry.exec(QStringLiteral("DELETE FROM GG_DL"));
}

QString rememberedPassword(const RememberedLogin &login)
{
    return login.remember ? scramblePassword(login.scrambledPass, 1) : QString();
}

} // namespace RememberedLogins
