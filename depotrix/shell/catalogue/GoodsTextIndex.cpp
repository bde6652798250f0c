#include "depotrix/shell/catalogue/GoodsTextIndex.h"

#include "depotrix/shell/catalogue/StoredNames.h"

#include "common/Database.h"

namespace GoodsTextIndex {

namespace {

const QString kInsertTrigger = QStringLiteral("BM_SP_TEXT_INSERT");
const QString kDeleteTrigger = QStringLiteral("BM_SP_TEXT_DELETE");
const QString kUpdateTrigger = QStringLiteral("BM_SP_TEXT_UPDATE");

// "new.BM, new.TM, ..." for a trigger body.
QString rowValues(const QString &row)
{
    QStringList values;
    for (const QString &column : columns())
        values << row + u'.' + column;
    return values.join(QStringLiteral(", "));
}

bool sqliteTriggersPresent(Database &db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name IN (?, ?, ?)"),
                     {kInsertTrigger, kDeleteTrigger, kUpdateTrigger})
               .toInt()
           == 3;
}

void ensureSqlite(Database &db)
{
    if (!db.tableExists(tbl::BM_SP) || (db.tableExists(kName) && sqliteTriggersPresent(db)))
        return;
    const QString list = columns().join(QStringLiteral(", "));
    // External content: the table keeps only the trigram index, the texts stay in BM_SP. Removing a
    // row from it needs the values it was indexed with, which the triggers have as old.*.
    const QString remove = QStringLiteral(
                               "INSERT INTO BM_SP_TEXT(BM_SP_TEXT, rowid, %1) VALUES ('delete', old.rowid, %2);")
                               .arg(list, rowValues(QStringLiteral("old")));
    const QString add = QStringLiteral("INSERT INTO BM_SP_TEXT(rowid, %1) VALUES (new.rowid, %2);")
                            .arg(list, rowValues(QStringLiteral("new")));
    Transaction transaction(db);
    for (const QString &trigger : {kInsertTrigger, kDeleteTrigger, kUpdateTrigger})
        db.exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + trigger);
    db.exec(QStringLiteral("DROP TABLE IF EXISTS BM_SP_TEXT"));
    db.exec(QStringLiteral("CREATE VIRTUAL TABLE BM_SP_TEXT USING fts5(%1, content='BM_SP', tokenize='trigram')")
                .arg(list));
    db.exec(QStringLiteral("INSERT INTO BM_SP_TEXT(BM_SP_TEXT) VALUES ('rebuild')"));
    db.exec(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON BM_SP BEGIN %2 END").arg(kInsertTrigger, add));
    db.exec(QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON BM_SP BEGIN %2 END").arg(kDeleteTrigger, remove));
    // Only a change of an indexed text touches the index; prices and stock limits change more often.
    db.exec(QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON BM_SP BEGIN %3 %4 END")
                .arg(kUpdateTrigger, list, remove, add));
    transaction.commit();
}

void ensurePostgres(Database &db)
{
    if (db.indexExists(kName) || !db.tableExists(tbl::BM_SP))
        return;
    // pg_trgm is a trusted extension: the database owner may create it. A login that may not leaves
    // the searches scanning.
    db.execMayFail(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
    db.execMayFail(QStringLiteral("CREATE INDEX BM_SP_TEXT ON BM_SP USING gin ((%1) gin_trgm_ops)")
                       .arg(joinedTexts(db.dialect())));
}

} // namespace

const QStringList &columns()
{
    static const QStringList names = {col::BM, col::TM, col::MC, col::JP, col::SX01, col::SX02, col::SX03, col::HWBH};
    return names;
}

bool holds(const QStringList &searched)
{
    for (const QString &column : searched)
        if (!columns().contains(column, Qt::CaseInsensitive))
            return false;
    return !searched.isEmpty();
}

QString joinedTexts(const SqlDialect &dialect, const QString &alias)
{
    const QString prefix = alias.isEmpty() ? QString() : dialect.quoteIdentifier(alias) + u'.';
    QStringList parts;
    // citext has no trigram operator class; its text form has. A term found across two joined texts
    // is thrown out by the test of each column that follows.
    for (const QString &column : columns())
        parts << QStringLiteral("COALESCE(%1%2::text, '')").arg(prefix, dialect.quoteIdentifier(column));
    return parts.join(QStringLiteral(" || ' ' || "));
}

void ensure(Database &db)
{
    if (db.engine() == Engine::SQLite)
        ensureSqlite(db);
    else
        ensurePostgres(db);
}

void rebuild(Database &db)
{
    if (db.engine() == Engine::SQLite && db.tableExists(kName))
        db.exec(QStringLiteral("INSERT INTO BM_SP_TEXT(BM_SP_TEXT) VALUES ('rebuild')"));
}

bool exists(Database &db)
{
    if (db.engine() == Engine::SQLite)
        return db.tableExists(kName) && sqliteTriggersPresent(db);
    return db.indexExists(kName);
}

} // namespace GoodsTextIndex
