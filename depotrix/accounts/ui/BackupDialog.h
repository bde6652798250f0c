#pragma once

#include "depotrix/accounts/backup/AccountSetBackup.h"

#include <QDialog>

class DataModule;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// "数据备份": backs up the account set logged into.
class BackupDialog : public QDialog {
    Q_OBJECT
public:
    explicit BackupDialog(DataModule &dm, QWidget *parent = nullptr);

    bool backUp();
    // The file the last successful backup of this dialog wrote; empty before one.
    const QString &writtenFile() const { return m_backup.writtenFile(); }
    QLineEdit *fileName() const { return m_fileName; }
    QLineEdit *folder() const { return m_folder; }
    QRadioButton *remote() const { return m_remote; }
    QCheckBox *copyHere() const { return m_copyHere; }

protected:
    void done(int result) override;

private:
    BackupSettings settings() const;
    void enableChoices();

    DataModule &m_dm;
    AccountSetBackup m_backup;
    QLineEdit *m_fileName = nullptr;
    QRadioButton *m_local = nullptr;
    QRadioButton *m_remote = nullptr;
    QLineEdit *m_serverName = nullptr;
    QLineEdit *m_share = nullptr;
    QLineEdit *m_folder = nullptr;
    QCheckBox *m_copyHere = nullptr;
};
