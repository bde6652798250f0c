#include "common/backup/DatabaseBackup.h"

#include "common/AtomicFile.h"
#include "common/backup/BackupFiles.h"
#include "common/backup/PgTools.h"
#include "common/FileReplacement.h"
#include "common/SqliteHandle.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>

#include <sqlite3.h>

#include <filesystem>
#include <memory>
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

QStringList checkSqliteIntegrity(const QString &file)
{
    ConnectionSpec spec = ConnectionSpec::sqlite(file);
    spec.readOnly = true;
    auto copy = Database::open(spec);
    const QString verdict = copy->scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    if (verdict != QLatin1String("ok"))
        throw std::runtime_error(
            QStringLiteral("文件[%1]已损坏：%2").arg(QDir::toNativeSeparators(file), verdict).toStdString());
    QStringList tables;
    QSqlQuery names = copy->exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    while (names.next())
        tables << names.value(0).toString();
    return tables;
}

// The table of contents pg_restore read must name something to restore: a damaged header can read
// as an empty dump. Its table lines read "<id>; <oid> <oid> TABLE <schema> <name> <owner>".
QStringList dumpTables(const QByteArray &listing)
{
    bool anything = false;
    QStringList tables;
    for (const QByteArray &line : listing.split('\n')) {
        if (line.trimmed().isEmpty() || line.startsWith(';'))
            continue;
        anything = true;
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() >= 6 && words[3] == "TABLE" && words[4] != "DATA")
            tables << QString::fromUtf8(words[5]);
    }
    if (!anything)
        throw std::runtime_error(QStringLiteral("文件中没有可恢复的内容").toStdString());
    return tables;
}

// Pages copied in one step of SQLite's online backup: small enough to report and stop often, large
// enough that the steps cost nothing next to the copying.
constexpr int kPagesAStep = 64;
// Bytes copied between two reports when a backup file is copied.
constexpr qint64 kBytesAStep = 64 * 1024;

// The pages of the open SQLite database into the new file `file`.
void copySqlitePages(Database &db, const QString &file, Progress *progress)
{
    sqlite3 *source = sqliteHandle(db);
    // A copy from inside our own transaction would hold what may yet be rolled back.
    if (sqlite3_get_autocommit(source) == 0)
        throw DbError(QStringLiteral("事务未结束时不能备份数据库"));
    sqlite3 *opened = nullptr;
    const int openResult = sqlite3_open_v2(file.toUtf8().constData(), &opened,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> target(opened, &sqlite3_close);
    const auto failure = [&] { return DbError(QString::fromUtf8(sqlite3_errmsg(target.get()))); };
    if (openResult != SQLITE_OK)
        throw failure();
    sqlite3_backup *copy = sqlite3_backup_init(target.get(), "main", source, "main");
    if (!copy)
        throw failure();
    int step = SQLITE_OK;
    bool cancelled = false;
    // Another program writing the file holds the copy up, as long as a statement would wait for it.
    constexpr int kWaitMs = 20;
    const int maxWaits = qMax(1, db.spec().timeoutSeconds) * 1000 / kWaitMs;
    int waits = 0;
    while (step == SQLITE_OK || ((step == SQLITE_BUSY || step == SQLITE_LOCKED) && ++waits <= maxWaits)) {
        step = sqlite3_backup_step(copy, kPagesAStep);
        db.lockWaitEnded();
        if (step == SQLITE_BUSY || step == SQLITE_LOCKED)
            sqlite3_sleep(kWaitMs);
        const int total = sqlite3_backup_pagecount(copy);
        if (!advance(progress, total - sqlite3_backup_remaining(copy), total)) {
            cancelled = true;
            break;
        }
    }
    const int finished = sqlite3_backup_finish(copy);
    if (cancelled)
        throw ProgressCancelled();
    if (finished != SQLITE_OK)
        throw failure();
}

// The tables of the server database, as pg_dump counts them.
qint64 serverTableCount(Database &db)
{
    return db
        .scalar(QStringLiteral(
            "SELECT COUNT(*) FROM pg_tables WHERE schemaname NOT IN ('pg_catalog', 'information_schema')"))
        .toLongLong();
}

// Runs a pg_dump or pg_restore and tells `progress` of each table whose data it has begun, as its
// --verbose notes say (`note`). True when a stop was asked after the program had already finished.
bool runCountingTables(PgToolCommand command, Progress *progress, qint64 tables, const QByteArray &note)
{
    if (!progress) {
        PgTools::run(command);
        return false;
    }
    command.arguments.prepend(QStringLiteral("--verbose"));
    qint64 done = 0;
    if (!progress->advance(0, tables))
        throw ProgressCancelled();
    bool stopAsked = false;
    PgTools::run(command, 3600, [&](const QByteArray &line) {
        if (line.contains(note))
            done = qMin(done + 1, tables);
        stopAsked = stopAsked || !progress->advance(done, tables);
        return !stopAsked;
    });
    if (!stopAsked)
        progress->advance(tables, tables);
    return stopAsked;
}

// A connection to the SQLite database that holds its write lock: `exclusive` keeps readers out too,
// and leaves the file alone the whole database (a journal a killed writer left was rolled back, a
// write-ahead log is written back). A writer of another program waits for the lock, and one that had
// begun before ends first. Throws when the lock stays taken.
std::unique_ptr<Database> lockedForWrites(const QString &file, bool exclusive)
{
    try {
        auto locked = Database::open(ConnectionSpec::sqlite(file));
        if (exclusive && locked->scalar(QStringLiteral("PRAGMA journal_mode")).toString() == QLatin1String("wal"))
            locked->scalar(QStringLiteral("PRAGMA journal_mode = DELETE"));
        locked->exec(exclusive ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE"));
        return locked;
    } catch (const DbError &) {
        throw std::runtime_error(QStringLiteral("帐套文件[%1]正在被其他程序使用，请关闭后再恢复")
                                     .arg(QDir::toNativeSeparators(file))
                                     .toStdString());
    }
}

// Passes the work's steps on and keeps the lock of the file it writes fresh meanwhile.
class KeepingLockFresh : public Progress {
public:
    KeepingLockFresh(PartialFile &file, Progress *watching) : m_file(file), m_watching(watching) {}
    bool advance(qint64 done, qint64 total) override
    {
        m_file.keepLockFresh();
        return ::advance(m_watching, done, total);
    }

private:
    PartialFile &m_file;
    Progress *m_watching;
};

// Copies the backup into the partial file `copied`; returns the SHA-256 of what was copied.
QByteArray copyBackup(const QString &backupFile, PartialFile &copied, QFileDevice::Permissions permissions,
                      Progress *progress)
{
    const QString &copy = copied.path();
    QFile source(backupFile);
    if (!source.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("无法读取文件[%1]：%2").arg(backupFile, source.errorString()).toStdString());
    QSaveFile target(copy);
    if (!target.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("无法写入文件[%1]：%2").arg(copy, target.errorString()).toStdString());
    if (!target.setPermissions(permissions))
        throw std::runtime_error(QStringLiteral("无法写入文件[%1]：%2").arg(copy, target.errorString()).toStdString());
    QCryptographicHash checksum(QCryptographicHash::Sha256);
    const qint64 total = source.size();
    qint64 done = 0;
    while (!source.atEnd()) {
        if (!progress->advance(done, total))
            throw ProgressCancelled(); // QSaveFile leaves nothing behind uncommitted
        const QByteArray block = source.read(kBytesAStep);
        if (block.isEmpty() || target.write(block) != block.size())
            throw std::runtime_error(
                QStringLiteral("无法写入文件[%1]：%2").arg(copy, target.errorString()).toStdString());
        checksum.addData(block);
        done += block.size();
    }
    if (!progress->advance(total, total))
        throw ProgressCancelled();
    if (!target.commit())
        throw std::runtime_error(QStringLiteral("无法写入文件[%1]：%2").arg(copy, target.errorString()).toStdString());
    return checksum.result().toHex();
}

// Keeps the set under a second name while it stays under its own (a hard link), so that the restored
// copy can take its name by one rename. Where the file system has no links, the set is moved aside:
// a program killed before the restored copy is in place finds it there at its next start.
void keepAside(const QString &file, const QString &aside)
{
    QFile::remove(aside);
    std::error_code error;
    std::filesystem::create_hard_link(std::filesystem::path(file.toStdU16String()),
                                      std::filesystem::path(aside.toStdU16String()), error);
    if (error)
        replaceFile(file, aside);
}

} // namespace

void backup(Database &db, const QString &target, Progress *progress)
{
    // Backups of earlier runs that were killed half-way.
    removeStalePartials(QFileInfo(target).absolutePath());
    PartialFile written(partialFileName(target));
    const QString &partial = written.path();
    KeepingLockFresh writing(written, progress);
    if (db.engine() == Engine::SQLite)
        copySqlitePages(db, partial, &writing);
    else if (runCountingTables(PgTools::dump(db.spec(), PgTools::find(QStringLiteral("pg_dump")), partial), &writing,
                               serverTableCount(db), "dumping contents of table"))
        throw ProgressCancelled(); // the finished dump is still only the partial file
    verify(partial, db.engine());
    const QByteArray checksum = checksumLine(partial, QFileInfo(target).fileName());
    // A crash between the two steps leaves the new backup without a checksum, which a restore
    // accepts as it does older backups, never with the checksum of the file it replaced.
    QFile::remove(checksumFileName(target));
    replaceFile(partial, target);
    written.release();
    writeFileAtomically(checksumFileName(target), checksum, kPrivateFile);
}

QStringList verify(const QString &file, Engine engine)
{
    requireKind(file, engine);
    try {
        checkChecksum(file);
        if (engine == Engine::SQLite)
            return checkSqliteIntegrity(file);
        return dumpTables(PgTools::run(PgTools::list(PgTools::find(QStringLiteral("pg_restore")), file)));
    } catch (const std::exception &e) {
        throw std::runtime_error(QStringLiteral("文件[%1]不是完整的备份文件：%2")
                                     .arg(QDir::toNativeSeparators(file), errorText(e))
                                     .toStdString());
    }
}

void restoreSqlite(const QString &backupFile, const QString &databaseFile, const std::function<void()> &openAndCheck,
                   Progress *progress)
{
    requireKind(backupFile, Engine::SQLite);
    checkChecksum(backupFile);
    recoverInterruptedReplace(databaseFile);
    // The copy lies beside the database, so it can take the database's place by a rename; QSaveFile
    // has it on the disk before it is used. It is as private as the file it replaces.
    PartialFile copied(partialFileName(databaseFile));
    KeepingLockFresh copying(copied, progress);
    const QByteArray checksum = copyBackup(
        backupFile, copied, QFile::exists(databaseFile) ? QFile::permissions(databaseFile) : kPrivateFile, &copying);
    verify(copied.path(), Engine::SQLite);
    // Until the replaced set is gone, nobody else writes the restored one: a kill meanwhile leaves it
    // as the checksum noted, which tells the next opener that the replaced set may go.
    const std::unique_ptr<Database> restoredLock = lockedForWrites(copied.path(), false);
    // From here until the restored copy has the set's name nobody else reads or writes the set: a
    // save either ended before (and the restore replaces it, as a restore does) or waits and then
    // finds its set restored, and is told so. The replaced set stays under a second name until the
    // restored one has opened and passed the checks. Killed at any moment, the program finds the old
    // set or the restored one under the name at its next opening.
    const bool replacing = QFileInfo::exists(databaseFile);
    std::unique_ptr<Database> liveLock = replacing ? lockedForWrites(databaseFile, true) : nullptr;
    const ReplacementLock replacement(databaseFile);
    const QString aside = keptAsideFileName(databaseFile);
    if (replacing) {
        writeFileAtomically(movedInChecksumName(databaseFile), checksum, kPrivateFile);
        keepAside(databaseFile, aside);
    }
    replaceFile(copied.path(), databaseFile);
    copied.release();
    liveLock.reset();
    try {
        if (openAndCheck)
            openAndCheck();
    } catch (...) {
        // The restored file is closed: journals there now are its own.
        for (const char *suffix : {"-wal", "-shm", "-journal"})
            QFile::remove(databaseFile + QLatin1String(suffix));
        if (replacing)
            replaceFile(aside, databaseFile);
        else
            QFile::remove(databaseFile);
        QFile::remove(movedInChecksumName(databaseFile));
        throw;
    }
    QFile::remove(aside);
    QFile::remove(movedInChecksumName(databaseFile));
}

void restorePostgres(const ConnectionSpec &server, const QString &backupFile, const QString &role, Progress *progress)
{
    const qint64 tables = verify(backupFile, Engine::PostgreSQL).size();
    // Stopped half-way, pg_restore's single transaction is never committed; once it has finished, the
    // restore is committed and a late stop changes nothing.
    runCountingTables(PgTools::restore(server, PgTools::find(QStringLiteral("pg_restore")), backupFile, role), progress,
                      tables, "processing data for table");
}

} // namespace DatabaseBackup
