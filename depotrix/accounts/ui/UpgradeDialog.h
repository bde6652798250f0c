#pragma once

#include <QDialog>

class DataModule;
class Database;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;

// "升级数据库(帐套升级)": runs the upgrade script on the account set (and on the registry when it is
// given). Opened from the menu by anyone but the administrator, the script is the shipped one and
// cannot be changed: the open button is hidden and the memo read-only.
class UpgradeDialog : public QDialog {
    Q_OBJECT
public:
    UpgradeDialog(DataModule &dm, Database &accountSet, Database *registry, bool mayEditScript,
                  QWidget *parent = nullptr);

    QPlainTextEdit *script() const { return m_script; }
    QPushButton *openButton() const { return m_open; }
    void showScript(bool shown);
    bool start();

private:
    DataModule &m_dm;
    Database &m_accountSet;
    Database *m_registry;
    QPlainTextEdit *m_script = nullptr;
    QPushButton *m_open = nullptr;
};
