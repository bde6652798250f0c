/*
 * Keeps the list of account sets in a SQLite file, data/zt.db under the program folder. open gives
 * the folder and file owner-only permissions, connects, and creates the GG_ZT and GG_DL tables if
 * they are missing. Reads go through one SELECT over GG_ZT ordered by RQ and then XH, and each row
 * becomes an AccountSet. addAccountSet writes the same columns in the same order.
 */
#include "common/AccountSetRegistry.h"

#include "common/ProgramFolder.h"
#include "common/SqlValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner;

// The registry keeps server passwords (UserPass) and remembered logins, so neither the folder nor
// the file may be readable by other users of the machine.
void prepareFile(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    // A folder that cannot be made stops the opening with a DbError.
    if (!QDir().mkpath(folder))
        throw DbError(QStringLiteral("无法创建文件夹[%1]").arg(QDir::toNativeSeparators(folder)));
    QFile::setPermissions(folder, kOwnerOnlyFolder);
    // The file is created empty first, so that it exists with owner-only permissions before the
    // database connection writes into it.
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw DbError(
                QStringLiteral("无法创建文件[%1]：%2").arg(QDir::toNativeSeparators(path), file.errorString()));
        file.close();
    }
    QFile::setPermissions(path, kOwnerOnlyFile);
}

void createTables(Database &db)
{
    const SqlDialect &d = db.dialect();
    const auto text = [&d](int width) { return d.columnType(ColumnKind::Text, width); };
    const QString integer = d.columnType(ColumnKind::Integer);
    // Default is quoted through the dialect because DEFAULT is an SQL keyword.
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS GG_ZT (XH %1, MC %2, RQ %3, DBType %1, DBName1 %4, DBName2 %4, "
                           "ServerName %5, UserID %5, UserPass %5, TimeOut %1, %6 %1, Detail %7)")
                .arg(integer, text(30), d.columnType(ColumnKind::DateTime), text(200), text(50),
                     d.quoteIdentifier(QStringLiteral("Default")), text(100)));
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS GG_DL (BM %1, MC %2, DLMC %2, MM %3, JZMM %4)")
                .arg(text(20), text(30), text(100), text(1)));
}

// The column numbers follow the SELECT list in query.
AccountSet readRow(const QSqlQuery &q)
{
    AccountSet set;
    set.xh = q.value(0).toInt();
    set.name = q.value(1).toString();
    set.created = toDateTime(q.value(2));
    set.dbType = q.value(3).toInt();
    set.fileName = q.value(4).toString();
    set.serverDatabase = q.value(5).toString();
    set.serverName = q.value(6).toString();
    set.userId = q.value(7).toString();
    set.userPass = q.value(8).toString();
    set.timeout = q.value(9).toInt();
    // Only the value 1 counts as the default; any other value, NULL included, does not.
    set.isDefault = q.value(10).toInt() == 1;
    set.detail = q.value(11).toString();
    return set;
}

QList<AccountSet> query(Database &registry, const QString &where, const QVariantList &params)
{
    // The where text goes right after the table name, so it must begin with a space; an empty one
    // lists every set.
    QSqlQuery q = registry.exec(
        QStringLiteral("SELECT XH, MC, RQ, DBType, DBName1, DBName2, ServerName, UserID, UserPass, "
                       "TimeOut, %1, Detail FROM GG_ZT%2 ORDER BY RQ, XH")
            .arg(registry.dialect().quoteIdentifier(QStringLiteral("Default")), where),
        params);
    QList<AccountSet> sets;
    while (q.next())
        sets.append(readRow(q));
    return sets;
}

// Returns nullopt when the list is empty; otherwise the first row, which is the one with the
// earliest RQ.
std::optional<AccountSet> first(const QList<AccountSet> &sets)
{
    if (sets.isEmpty())
        return std::nullopt;
    return sets.first();
}

} // namespace

namespace AccountSetRegistry {

QString registryPath(const QString &programFolder)
{
    return programPath(programFolder, QStringLiteral("data/zt.db"));
}

std::unique_ptr<Database> open(const QString &programFolder)
{
    const QString path = registryPath(programFolder);
    prepareFile(path);
    auto db = Database::open(ConnectionSpec::sqlite(path));
    createTables(*db);
    return db;
}

QList<AccountSet> accountSets(Database &registry)
{
    return query(registry, {}, {});
}

std::optional<AccountSet> findByName(Database &registry, const QString &name)
{
    // MC is NOCASE, so the comparison ignores letter case as the login list always did.
    return first(query(registry, QStringLiteral(" WHERE MC = ?"), {name}));
}

void addAccountSet(Database &registry, const AccountSet &set)
{
    registry.exec(
        QStringLiteral("INSERT INTO GG_ZT (XH, MC, RQ, DBType, DBName1, DBName2, ServerName, UserID, UserPass, "
                       "TimeOut, %1, Detail) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(registry.dialect().quoteIdentifier(QStringLiteral("Default"))),
        {set.xh, set.name, set.created.isValid() ? QVariant(set.created) : QVariant(), set.dbType, set.fileName,
         set.serverDatabase, set.serverName, set.userId, set.userPass, set.timeout, set.isDefault ? 1 : 0, set.detail});
}

} // namespace AccountSetRegistry
