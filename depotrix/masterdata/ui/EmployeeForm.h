#pragma once

#include "depotrix/masterdata/EmployeeController.h"

#include <QWidget>

#include <functional>

class DataGrid;
class DataModule;
class RecordNavigator;

// "员工资料": the employees in a grid with a navigator, the buttons "保存[&S]", "导出[&O]", "打印[&P]",
// "权限[&Q]", "表栏[&B]", "退出[&E]" and a note on what the columns are for. The rules are the
// controller's.
class EmployeeForm : public QWidget {
    Q_OBJECT
public:
    explicit EmployeeForm(DataModule &dm, QWidget *parent = nullptr);

    // What "权限[&Q]" runs: the rights editor's menu item, which keeps its own right check.
    void setRightsOpener(std::function<void()> open) { m_openRights = std::move(open); }

    EmployeeController &staff() { return m_staff; }
    DataGrid *grid() const { return m_grid; }
    RecordNavigator *navigator() const { return m_navigator; }

    void save();
    void exportRows();
    void printRows();
    void editColumns();
    void closeWindow();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    DataModule &m_dm;
    EmployeeController m_staff;
    std::function<void()> m_openRights;
    DataGrid *m_grid = nullptr;
    RecordNavigator *m_navigator = nullptr;
};
