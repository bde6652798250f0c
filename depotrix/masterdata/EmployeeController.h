#pragma once

#include "depotrix/masterdata/CodeChoice.h"
#include "depotrix/masterdata/EditedTable.h"

#include <QList>

// The employees (BM_YG) "员工资料": codes from "001", the login name following the name's initials,
// the position and default warehouse by code with their names beside them, and each print-format
// choice (PrintFormatDJ, PrintFormatBB: "1" own, "2" global) shown as two complementary check boxes.
// The password and the rights columns are never read into this list; a new employee starts with an
// empty password, stored hashed like every password, until the password change sets one.
//
//     EmployeeController staff(db, messages);
//     staff.load();
//     const int row = staff.appendRow();                  // 001, print formats global
//     staff.rows().setData(staff.rows().index(row, ...MC), "张三");   // DLMC becomes ZS
//     staff.save();
class EmployeeController : public EditedTable {
public:
    EmployeeController(Database &db, MessageSink &messages);

    // Reads the enabled positions and warehouses, then the employees.
    void load();
    int appendRow();

    // The choices of the position and default-warehouse boxes (warehouse names indented by level).
    const QList<CodeChoice> &positions() const { return m_positions; }
    const QList<CodeChoice> &warehouses() const { return m_warehouses; }

protected:
    QString rowProblem(int row) const override;
    // An employee named by a document (as its handler or its maker) stays, and keeps his code.
    QString codeEditRefusal(const QString &code, CodeEdit edit) override;
    QStringList codeUsers() override;

private:
    void addFields();
    void followChange(int row, int field);
    void showLookups(int row);
    QString loginNameTakenBy(int row) const;

    QList<CodeChoice> m_positions;
    QList<CodeChoice> m_warehouses;
    bool m_following = false;
};
