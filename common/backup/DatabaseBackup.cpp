#include "common/backup/DatabaseBackup.h"

#include "common/backup/BackupFiles.h"
#include "common/backup/PgTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace DatabaseBackup {

namespace {

const char *kindName(Engine engine)
{
    return engine == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

void requireKind(const QString &file, Engine engine)
{
    const BackupFileKind expected = engine == Engine::SQLite ? BackupFileKind::SQLite : BackupFileKind::PostgreSQL;
    if (backupFileKind(file) != expected)
        throw std::runtime_error(QStringLiteral("文件[%1]不是%2帐套的备份文件")
                                     .arg(QDir::toNativeSeparators(file), QLatin1String(kindName(engine)))
                                     .toStdString());
}

void checkSqliteIntegrity(const QString &file)
{
    auto copy = Database::open(ConnectionSpec::sqlite(file));
    const QString verdict = copy->scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    if (verdict != QLatin1String("ok"))
        throw std::runtime_error(
            QStringLiteral("文件[%1]已损坏：%2").arg(QDir::toNativeSeparators(file), verdict).toStdString());
}

// The table of contents pg_restore read must name something to restore: a damaged header can read
// as an empty dump.
void checkDumpContents(const QByteArray &listing)
{
    for (const QByteArray &line : listing.split('\n'))
        if (!line.trimmed().isEmpty() && !line.startsWith(';'))
            return;
    throw std::runtime_error(QStringLiteral("文件中没有可恢复的内容").toStdString());
}

// Removes a file when the guard ends unless it was released (the partial file of a failed step).
class RemoveUnlessKept {
public:
    explicit RemoveUnlessKept(QString path) : m_path(std::move(path)) {}
    ~RemoveUnlessKept()
    {
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    void keep() { m_path.clear(); }

private:
    QString m_path;
};

} // namespace

void backup(Database &db, const QString &target)
{
    const QString partial = partialFileName(target);
    RemoveUnlessKept cleanUp(partial);
    if (db.engine() == Engine::SQLite)
        db.exec(QStringLiteral("VACUUM INTO ?"), {partial});
    else
        PgTools::run(PgTools::dump(db.spec(), PgTools::find(QStringLiteral("pg_dump")), partial));
    verify(partial, db.engine());
    replaceFile(partial, target);
    cleanUp.keep();
}

void verify(const QString &file, Engine engine)
{
    requireKind(file, engine);
    try {
        if (engine == Engine::SQLite)
            checkSqliteIntegrity(file);
        else
            checkDumpContents(PgTools::run(PgTools::list(PgTools::find(QStringLiteral("pg_restore")), file)));
    } catch (const std::exception &e) {
        throw std::runtime_error(QStringLiteral("文件[%1]不是完整的备份文件：%2")
                                     .arg(QDir::toNativeSeparators(file), errorText(e))
                                     .toStdString());
    }
}

void restoreSqlite(const QString &backupFile, const QString &databaseFile)
{
    requireKind(backupFile, Engine::SQLite);
    // The copy lies beside the database, so it can take the database's place by a rename; QSaveFile
    // has it on the disk before it is used.
    const QString copy = partialFileName(databaseFile);
    RemoveUnlessKept cleanUp(copy);
    {
        QFile source(backupFile);
        if (!source.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("无法读取文件[%1]：%2").arg(backupFile, source.errorString()).toStdString());
        QSaveFile target(copy);
        if (!target.open(QIODevice::WriteOnly))
            throw std::runtime_error(QStringLiteral("无法写入文件[%1]：%2").arg(copy, target.errorString()).toStdString());
        while (!source.atEnd()) {
            const QByteArray block = source.read(1 << 20);
            if (block.isEmpty() || target.write(block) != block.size())
                throw std::runtime_error(QStringLiteral("无法写入文件[%1]：%2").arg(copy, target.errorString()).toStdString());
        }
        if (!target.commit())
            throw std::runtime_error(QStringLiteral("无法写入文件[%1]：%2").arg(copy, target.errorString()).toStdString());
    }
    verify(copy, Engine::SQLite);
    replaceFile(copy, databaseFile);
    cleanUp.keep();
    // Journals of the replaced file would be applied to the restored one when it opens.
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(databaseFile + QLatin1String(suffix));
}

void restorePostgres(const ConnectionSpec &server, const QString &backupFile, const QString &role)
{
    verify(backupFile, Engine::PostgreSQL);
    PgTools::run(PgTools::restore(server, PgTools::find(QStringLiteral("pg_restore")), backupFile, role));
}

} // namespace DatabaseBackup
