#pragma once

#include "depotrix/accounts/AccountSetSetup.h"

#include <QDialog>
#include <QList>

#include <memory>

class CachedDataSet;
class DataGrid;
class DataModule;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// "帐套管理(配置)": the registry of account sets, each row written at once, and the creation,
// compacting and clearing of the database of the current row. Opened before anyone has logged in, or
// from the account-set switch beside a running session: its actions never touch the session's
// connection or login, and the database the session uses is not created anew.
class AccountSetRegistryDialog : public QDialog {
    Q_OBJECT
public:
    explicit AccountSetRegistryDialog(DataModule &dm, QWidget *parent = nullptr);
    ~AccountSetRegistryDialog() override;

    DataGrid *grid() const { return m_grid; }
    CachedDataSet *rows() const { return m_rows; }
    int currentRow() const;
    void setCurrentRow(int row);
    // The row as a registry entry, with the edits of the database page.
    AccountSet rowAt(int row) const;

    // The actions of the buttons; each reports its own failure.
    void insertRow();
    void deleteRow();
    bool createDatabase(bool demo);
    bool runPublicAction();
    // "升级数据库": connects to the row's account set and runs the upgrade dialog on it and on the
    // registry. Only with the account set's administrator password may the script be changed; without
    // it the shipped script runs as it stands.
    void upgradeDatabase();
    // Connects to the current server set with its login and opens the login maintenance on it.
    void maintainLogins();

protected:
    void done(int result) override;

private:
    // A line edit of the database pages and the registry field it is stored in.
    struct PageEdit {
        QLineEdit *edit;
        QString field;
    };
    QList<PageEdit> pageEdits() const;

    void buildUi();
    void reload(int keepRow);
    void post();
    void showDatabase();
    void fillPage();
    void pageEdited(const QString &field, const QString &value);
    void flagToggled(int row, int column);
    AccountSetSetup setup();

    DataModule &m_dm;
    CachedDataSet *m_rows = nullptr;
    DataGrid *m_grid = nullptr;
    QGroupBox *m_pageBox = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLineEdit *m_fileName = nullptr;
    QLineEdit *m_serverDatabase = nullptr;
    QLineEdit *m_serverName = nullptr;
    QLineEdit *m_userId = nullptr;
    QLineEdit *m_userPass = nullptr;
    QPushButton *m_public = nullptr;
    PasswordPrompt m_prompt;
    bool m_syncing = false;
};
