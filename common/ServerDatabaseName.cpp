/*
 * Maps a typed name to its server form by trimming it and lower-casing plain names. The owner role
 * appends "_owner", so "MyDB" gives "mydb" and "mydb_owner". isValid caps plain names at 57
 * characters.
 */
#include "common/ServerDatabaseName.h"

#include "common/SqlDialect.h"

namespace ServerDatabaseName {

namespace {

const QString kOwnerSuffix = QStringLiteral("_owner");
// The longest name PostgreSQL keeps whole.
constexpr qsizetype kMaxNameLength = 63;

} // namespace

bool isValid(const QString &typed)
{
    const QString name = typed.trimmed();
    return SqlDialect::isPlainIdentifier(name) && name.size() + kOwnerSuffix.size() <= kMaxNameLength;
}

QString onServer(const QString &typed)
{
    const QString name = typed.trimmed();
    return SqlDialect::isPlainIdentifier(name) ? name.toLower() : name;
}

QString ownerRole(const QString &typed)
{
    return onServer(typed) + kOwnerSuffix;
}

} // namespace ServerDatabaseName
