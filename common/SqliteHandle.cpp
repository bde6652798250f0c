/*
 * Reaches the sqlite3 connection inside Qt's SQLite driver, checking the engine and the handle's
 * type name before casting.
 */
#include "common/SqliteHandle.h"

#include "common/Database.h"

#include <QSqlDriver>

sqlite3 *sqliteHandle(Database &db)
{
    if (db.engine() != Engine::SQLite)
        throw DbError(QStringLiteral("只有SQLite连接能取得其连接句柄"));
    const QVariant handle = db.handle().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("无法取得SQLite连接"));
    return *static_cast<sqlite3 *const *>(handle.data());
}
