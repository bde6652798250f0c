#pragma once

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"

#include <QString>
#include <QStringList>

class Database;

// The restore dialog's list of backups (GG_LOG_BF, oldest first). The tick of a row (XZ) is written at
// once; opening the list clears every tick. Each call names the connection: a restore opens the
// account set anew.
class BackupLog {
public:
    BackupLog();

    // Clears every tick and reads the log again.
    void reload(Database &db);
    CachedDataSet &rows() { return m_rows; }
    int rowCount() const { return m_rows.rowCount(); }
    QString file(int row) const { return m_rows.text(row, col::BF_FILE); }
    bool isSelected(int row) const { return m_rows.text(row, col::XZ) == QLatin1String("T"); }

    void setSelected(Database &db, int row, bool selected);
    void selectAll(Database &db, bool selected);
    // Writes the ticks changed in the grid.
    void writeTicks(Database &db);

    // Deletes the ticked rows, last to first, and the backup file of each that lies inside one of
    // `folders` and ends in ".bak" (another client may have written any path into the log); returns
    // how many rows went.
    int deleteSelected(Database &db, const QStringList &folders);

private:
    void read(Database &db);

    CachedDataSet m_rows;
};

// Whether `file` is a ".bak" file directly inside one of the folders, after links and "..".
bool isDeletableBackupFile(const QString &file, const QStringList &folders);
