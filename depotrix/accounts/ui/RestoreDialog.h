#pragma once

#include "depotrix/accounts/backup/BackupLog.h"

#include <QDialog>

class DataGrid;
class DataModule;
class QLineEdit;

// "数据恢复": the backup log, deleting old backups, and restoring the account set from one.
class RestoreDialog : public QDialog {
    Q_OBJECT
public:
    explicit RestoreDialog(DataModule &dm, QWidget *parent = nullptr);

    BackupLog &log() { return m_log; }
    DataGrid *grid() const { return m_grid; }
    QLineEdit *file() const { return m_file; }

    void deleteSelected();
    bool restore();

private:
    void tickChanged(int row);

    DataModule &m_dm;
    BackupLog m_log;
    DataGrid *m_grid = nullptr;
    QLineEdit *m_file = nullptr;
};
