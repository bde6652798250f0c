#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class MainWindow;
class RecordingMessageSink;

// The master-data steps of the working day, kept apart from the document steps: the partner forms'
// kinds and the documents' partner kinds share a name. Each step opens its form through the menu
// item and records a failure as a test failure; its return value is empty or false then.

struct CompanyData {
    QString fullName, shortName, address, phone;
};
// 帐套选项: the company's names, address and telephone on its 常规 page, saved.
bool enterCompanyThroughOptions(MainWindow &window, RecordingMessageSink &messages, const CompanyData &company);

// 仓库资料: the top-level warehouse the form gives an empty table takes the first name, the others are
// added after it. Returns the codes the form proposed, in the names' order.
QStringList addWarehousesThroughForm(MainWindow &window, RecordingMessageSink &messages, const QStringList &names);

struct NewGoods {
    QString code, barcode, name, unit, price;
    QString costing; // CB_FLAG: "M" moving average, "A" by batch
};
// <goods word>资料: goods of the first goods category (the one an empty account set gets), each typed
// into a new row of the list with its own code, then saved.
bool addGoodsThroughForm(MainWindow &window, RecordingMessageSink &messages, const QList<NewGoods> &goods);

// 往来单位: a partner of `kind` (1 suppliers, 2 customers) in the first category of the kind. Returns
// the code the form gave it.
QString addPartnerThroughForm(MainWindow &window, RecordingMessageSink &messages, int kind, const QString &name);

struct AddedEmployee {
    QString code;
    QString login;
};
// 员工资料: a new employee of that name with a default warehouse, and the login name the form makes.
AddedEmployee addEmployeeThroughForm(MainWindow &window, RecordingMessageSink &messages, const QString &name,
                                     const QString &defaultWarehouse);

struct GrantedRights {
    QStringList menuItems;                           // their menus are ticked with them
    QList<std::pair<QString, QList<int>>> documents; // a document kind's name and its rights (1 查看 .. 7 反审)
    QStringList warehouses;
};
// 权限设置: every page of the employee cleared, then the given rights ticked and saved.
bool grantRightsThroughEditor(MainWindow &window, RecordingMessageSink &messages, const QString &employee,
                              const GrantedRights &rights);

// Answers the split definition the 拆零单's "定义" opens next: `goods` typed into a new row, `quantity`
// of it per source unit, the cost share left for the program to fill, saved.
void answerSplitDefinition(RecordingMessageSink &messages, const QString &goods, const QString &quantity);
