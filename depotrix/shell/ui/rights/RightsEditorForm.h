#pragma once

#include "depotrix/shell/rights/RightsPages.h"
#include "depotrix/shell/rights/RightsStore.h"
#include "depotrix/shell/ui/rights/MenuRights.h"

#include <QWidget>

class Database;
class MessageSink;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTabWidget;
class RightsCheckTree;
struct LoginState;

// The rights editor "操作权限设置": choose an employee or a rights group on the left, tick its menu,
// document, warehouse and special rights on the four pages, save. The menu page is built from the
// main menu's items, passed in as `menu`.
// Closing reloads the logged-in employee's rights into `state` and emits rightsReloaded(), on which
// the main window applies the menu rights again.
class RightsEditorForm : public QWidget {
    Q_OBJECT
public:
    RightsEditorForm(Database &db, LoginState &state, MessageSink &messages, const QList<MenuEntry> &menu,
                     QWidget *parent = nullptr);

    RightsHolder mode() const { return m_mode; }
    void setMode(RightsHolder mode);
    // Selects the employee or group with this code in the left list; false when it is not listed.
    bool selectHolder(const QString &code);
    QString currentCode() const { return m_currentCode; }

    // The buttons' actions.
    void checkAllOnPage(bool on);
    void save();
    void updateGroupMembers();
    // The group dialog, modal; the group lists are reloaded afterwards.
    void editGroups();

signals:
    void rightsReloaded();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout(const QList<MenuEntry> &menu);
    void loadLists();
    void fillHolders();
    void fillGroupBox();
    void showHolder(const QString &code);
    void showRights(const HolderRights &rights);
    void clearPages();
    void refreshDocRow(int row);
    void refreshCodeList(QListWidget *list, const CheckedCodes &codes);
    void onGroupChosen(int index);
    bool refuseUnstorableCodes();
    HolderRights rightsOnPages() const;

    Database &m_db;
    LoginState &m_state;
    MessageSink &m_messages;
    RightsHolder m_mode = RightsHolder::Employee;
    QString m_currentCode;
    HolderRights m_loadedRights; // as stored when shown or last saved
    bool m_filling = false;

    DocRightsTable m_docs;
    CheckedCodes m_warehouses;
    CheckedCodes m_specials;

    QRadioButton *m_employeeMode = nullptr;
    QRadioButton *m_groupMode = nullptr;
    QListWidget *m_holders = nullptr;
    QLabel *m_groupLabel = nullptr;
    QComboBox *m_groupBox = nullptr;
    QTabWidget *m_pages = nullptr;
    RightsCheckTree *m_menuTree = nullptr;
    QTableWidget *m_docTable = nullptr;
    QListWidget *m_warehouseList = nullptr;
    QListWidget *m_specialList = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_updateMembersButton = nullptr;
};
