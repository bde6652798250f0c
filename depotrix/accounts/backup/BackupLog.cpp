/*
 * Holds the list of logged backups in a `CachedDataSet` whose fields the constructor defines.
 * Every read goes through `read`, which shows each file once, at its latest backup. A tick changed
 * on one row is written back through `apply`. `reload` and `selectAll` instead update the table
 * directly and read it again, so the cache matches the stored ticks. `deleteSelected` removes the
 * ticked rows and only deletes files that pass `isDeletableBackupFile`.
 */
#include "depotrix/accounts/backup/BackupLog.h"

#include "depotrix/shell/catalogue/StoredNames.h"

#include "common/backup/BackupFiles.h"
#include "common/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

BackupLog::BackupLog()
{
    // XZ is the only field the grid may edit.
    m_rows.addField({.name = col::XZ, .kind = FieldKind::Flag, .label = QStringLiteral("选择")});
    m_rows.addField({.name = col::BF_TIME,
                     .kind = FieldKind::DateTime,
                     .label = QStringLiteral("备份时间"),
                     .displayFormat = QStringLiteral("yyyy-MM-dd HH:mm"),
                     .readOnly = true});
    m_rows.addField({.name = col::BF_FILE, .label = QStringLiteral("备份文件"), .readOnly = true});
    m_rows.addField({.name = col::JQH, .label = QStringLiteral("机器号"), .readOnly = true});
    // Shows the operator's name, read beside the log: never written back nor compared at a save.
    DataField operatorName{.name = col::CZY, .label = QStringLiteral("操作员"), .readOnly = true};
    operatorName.stored = false;
    m_rows.addField(operatorName);
    // Rows written back are found by backup time and file together.
    m_rows.setUpdateTable(tbl::GG_LOG_BF, {col::BF_TIME, col::BF_FILE});
}

void BackupLog::reload(Database &db)
{
    // Clears the ticks of every stored row, including older rows of a file that the list hides.
    db.exec(QStringLiteral("UPDATE GG_LOG_BF SET XZ = 'F'"));
    read(db);
}

// The NOT EXISTS keeps a row only if no row of the same file is later: "a.bak" logged at 9:00 and
// at 10:00 shows only the 10:00 row. Operator code "000" is shown as the administrator; any other
// code shows the employee's name, or the code itself when no employee matches.
void BackupLog::read(Database &db)
{
    // A file backed up again under its name is listed once, as its latest backup. The log keeps the
    // operator's code; the list names him (the administrator has no employee row).
    m_rows.load(db,
                QStringLiteral("SELECT L.XZ, L.BF_TIME, L.BF_FILE, L.JQH, "
                               "CASE WHEN L.CZY = ? THEN ? ELSE COALESCE(Y.MC, L.CZY) END AS CZY "
                               "FROM GG_LOG_BF L LEFT JOIN BM_YG Y ON Y.BM = L.CZY WHERE NOT EXISTS "
                               "(SELECT 1 FROM GG_LOG_BF N WHERE N.BF_FILE = L.BF_FILE AND N.BF_TIME > L.BF_TIME) "
                               "ORDER BY L.BF_TIME"),
                {QStringLiteral("000"), QStringLiteral("管理员")});
}

void BackupLog::setSelected(Database &db, int row, bool selected)
{
    m_rows.setValue(row, col::XZ, selected ? QStringLiteral("T") : QStringLiteral("F"));
    writeTicks(db);
}

void BackupLog::writeTicks(Database &db)
{
    m_rows.apply(db);
}

void BackupLog::selectAll(Database &db, bool selected)
{
    // The bulk update bypasses the cache, so the list is read again to match.
    db.exec(QStringLiteral("UPDATE GG_LOG_BF SET XZ = ?"), {selected ? QStringLiteral("T") : QStringLiteral("F")});
    read(db);
}

int BackupLog::deleteSelected(Database &db, const QStringList &folders)
{
    int deleted = 0;
    // Walking from the last row down means a deleted row never shifts the rows still to be
    // visited.
    for (int row = m_rows.rowCount() - 1; row >= 0; --row) {
        if (!isSelected(row))
            continue;
        // The path is read before `deleteRow` takes the row away.
        const QString path = file(row);
        m_rows.deleteRow(row);
        m_rows.apply(db);
        // Older rows of the same file, not listed, go with it.
        db.exec(QStringLiteral("DELETE FROM GG_LOG_BF WHERE BF_FILE = ?"), {path});
        ++deleted;
        // The log row goes even when its file is not deleted, whether it lies elsewhere or is not
        // a ".bak".
        if (isDeletableBackupFile(path, folders)) {
            QFile::remove(path);
            QFile::remove(checksumFileName(path));
        }
    }
    return deleted;
}

bool isDeletableBackupFile(const QString &file, const QStringList &folders)
{
    const QFileInfo info(file);
    if (!info.fileName().endsWith(QLatin1String(".bak"), Qt::CaseInsensitive))
        return false;
    // Resolves links and "..". The result is empty for a file that does not exist, so a missing
    // file is never matched.
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !info.isFile())
        return false;
    for (const QString &folder : folders) {
        const QString root = QFileInfo(folder).canonicalFilePath();
        // Only the file's direct parent counts: a ".bak" in a subfolder of an allowed folder is
        // refused. A missing folder canonicalizes to empty and is skipped.
        if (!root.isEmpty() && QFileInfo(canonical).absolutePath() == root)
            return true;
    }
    return false;
}
