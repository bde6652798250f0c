/*
 * Performs the master-data set-up steps of an end-to-end test by operating the real forms. Each
 * step opens its form through a main-window menu action, fills the form's row set or widgets as a
 * user's input would, saves, and judges success by the last message being kSaved. The options
 * dialog is modal, so its handling is set up through answerModal before the menu action is
 * triggered. A failing step records a gtest failure and returns an empty or false result, so the
 * caller can stop there.
 */
#include "depotrix/tests/endtoend/MasterDataSteps.h"

#include "depotrix/accounts/ui/OptionsDialog.h"
#include "depotrix/masterdata/composition/CompositionEditor.h"
#include "depotrix/masterdata/ui/EditedTableDialog.h"
#include "depotrix/masterdata/ui/EmployeeForm.h"
#include "depotrix/masterdata/ui/GoodsForm.h"
#include "depotrix/masterdata/ui/PartnerForm.h"
#include "depotrix/masterdata/ui/RecordNavigator.h"
#include "depotrix/masterdata/ui/WarehouseForm.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/lookup/CategoryTreeWidget.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"
#include "depotrix/shell/ui/rights/RightsCheckTree.h"
#include "depotrix/shell/ui/rights/RightsEditorForm.h"
#include "depotrix/tests/endtoend/ModalAnswer.h"

#include "testsupport/RecordingMessageSink.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

template <typename Form>
Form *openFromMenu(MainWindow &window, const QString &item)
{
    // The action is found by its item key, and the MDI child by the same key; the cast gives null
    // when the child holds another kind of form.
    QAction *action = window.action(item);
    EXPECT_TRUE(action && action->isEnabled()) << item.toStdString();
    if (!action)
        return nullptr;
    action->trigger();
    QMdiSubWindow *child = window.openChild(item);
    EXPECT_NE(child, nullptr) << item.toStdString();
    return child ? qobject_cast<Form *>(child->widget()) : nullptr;
}

// The text every form's save reports on success; each step compares the sink's last message with
// it.
const QString kSaved = QStringLiteral("保存成功！");

// Reports the field and value on failure, and returns the result so the caller can stop at the
// first refused cell.
bool setCell(CachedDataSet &rows, int row, const QString &field, const QVariant &value)
{
    const bool set = rows.setData(rows.index(row, rows.fieldIndex(field)), value);
    EXPECT_TRUE(set) << field.toStdString() << " " << value.toString().toStdString();
    return set;
}

} // namespace

bool enterCompanyThroughOptions(MainWindow &window, RecordingMessageSink &messages, const CompanyData &company)
{
    bool saved = false;
    // The handler runs inside the modal dialog, and `saved` is captured by reference so the
    // outcome is known after trigger() returns.
    answerModal<OptionsDialog>([&](OptionsDialog *dialog) {
        QGroupBox *own = nullptr;
        for (QGroupBox *box : dialog->findChildren<QGroupBox *>())
            if (box->title() == QStringLiteral("本单位"))
                own = box;
        ASSERT_NE(own, nullptr);
        // The group's edits in the order the page shows them: 全称, 简称, 地址, 电话.
        const QList<QLineEdit *> edits = own->findChildren<QLineEdit *>();
        ASSERT_EQ(edits.size(), 4);
        // Checking that the first edit is the dialog's full-name edit guards the page-order
        // assumption behind the values array.
        ASSERT_EQ(edits.first(), dialog->fullName());
        const QString values[] = {company.fullName, company.shortName, company.address, company.phone};
        for (int i = 0; i < 4; ++i)
            edits[i]->setText(values[i]);
        saved = dialog->save();
    });
    QAction *item = window.action(QStringLiteral("XT_Option"));
    EXPECT_TRUE(item && item->isEnabled());
    if (item)
        item->trigger();
    EXPECT_TRUE(saved) << messages.lastText().toStdString();
    return saved;
}

QStringList addWarehousesThroughForm(MainWindow &window, RecordingMessageSink &messages, const QStringList &names)
{
    auto *form = openFromMenu<WarehouseForm>(window, QStringLiteral("ZL_CK"));
    if (!form || names.isEmpty())
        return {};
    // The grid lists the children of the tree's current node; the root's are the top-level warehouses.
    QTreeWidgetItem *root = form->tree()->topLevelItem(0);
    EXPECT_TRUE(root && root->childCount() == 1) << "an empty table gets its first warehouse";
    if (!root || root->childCount() == 0)
        return {};
    // setCurrentItem on the item that is already current changes nothing, so the child is selected
    // first to make the root a real current-item change and have the grid list the root's
    // children.
    form->tree()->setCurrentItem(root->child(0));
    form->tree()->setCurrentItem(root);
    CachedDataSet &rows = form->editor().rows();
    EXPECT_EQ(rows.rowCount(), 1);
    if (rows.rowCount() != 1)
        return {};
    setCell(rows, 0, QStringLiteral("MC"), names.first());
    // Each Insert must make the new row current at index i, so that row i holds names[i]; any
    // other row stops the step.
    for (qsizetype i = 1; i < names.size(); ++i) {
        form->navigator()->button(RecordNavigator::Insert)->click();
        const int row = form->grid()->view()->currentIndex().row();
        EXPECT_EQ(row, int(i));
        if (row != int(i))
            return {};
        setCell(rows, row, QStringLiteral("MC"), names[i]);
    }
    form->save();
    EXPECT_EQ(messages.lastText(), kSaved);
    if (messages.lastText() != kSaved)
        return {};
    // Codes are read after the save, in row order, which is the names' order, e.g. names {A, B}
    // give {code of A, code of B}.
    QStringList codes;
    for (int row = 0; row < rows.rowCount(); ++row)
        codes << rows.text(row, QStringLiteral("BM"));
    return codes;
}

bool addGoodsThroughForm(MainWindow &window, RecordingMessageSink &messages, const QList<NewGoods> &goods)
{
    auto *form = openFromMenu<GoodsForm>(window, QStringLiteral("ZL_SPZL"));
    if (!form)
        return false;
    QTreeWidgetItem *category = nullptr;
    // The walk covers every level and stops at the first node whose data is "01".
    for (QTreeWidgetItemIterator it(form->tree()); *it && !category; ++it)
        if (nodeData(*it) == QStringLiteral("01"))
            category = *it;
    EXPECT_NE(category, nullptr) << "an empty account set gets its first goods category";
    if (!category)
        return false;
    form->tree()->setCurrentItem(category);
    GoodsController &controller = form->goods();
    CachedDataSet &rows = controller.rows();
    for (const NewGoods &g : goods) {
        SCOPED_TRACE(g.code.toStdString());
        QAction *add = form->action(QStringLiteral("+"));
        EXPECT_NE(add, nullptr);
        if (!add)
            return false;
        add->trigger();
        // The new goods is taken to be the last row of the list after "+".
        const int row = rows.rowCount() - 1;
        // The fields whose rules look at the whole row take the typed text through the controller,
        // as the grid's editor hands it over; the others are plain cells.
        for (const auto &[field, text] :
             {std::pair{QStringLiteral("BM"), g.code}, std::pair{QStringLiteral("TM"), g.barcode},
              std::pair{QStringLiteral("JLDW"), g.unit}, std::pair{QStringLiteral("CB_FLAG"), g.costing}}) {
            // A field that already shows the wanted text, for example a default costing, is
            // skipped so that its rules are not run again.
            if (rows.text(row, field) == text)
                continue;
            const bool taken = controller.enterText(row, field, text);
            EXPECT_TRUE(taken) << field.toStdString() << " " << messages.lastText().toStdString();
            if (!taken)
                return false;
        }
        // The || stops at the first refused cell, so the price is not set when the name failed.
        if (!setCell(rows, row, QStringLiteral("MC"), g.name) || !setCell(rows, row, QStringLiteral("DJ"), g.price))
            return false;
    }
    form->save();
    EXPECT_EQ(messages.lastText(), kSaved);
    return messages.lastText() == kSaved;
}

QString addPartnerThroughForm(MainWindow &window, RecordingMessageSink &messages, int kind, const QString &name)
{
    auto *form = openFromMenu<PartnerForm>(window, QStringLiteral("ZL_WLDW"));
    if (!form)
        return {};
    // The kind button switches the tree to that kind's categories before they are searched.
    form->kindButton(kind)->click();
    // Matches items at any depth whose text starts with digits and a dot; the first in tree order
    // is used.
    const QList<QTreeWidgetItem *> categories = form->tree()->findItems(
        QStringLiteral("^\\d+\\."), Qt::MatchRegularExpression | Qt::MatchRecursive);
    EXPECT_FALSE(categories.isEmpty());
    if (categories.isEmpty())
        return {};
    form->tree()->setCurrentItem(categories.first());
    form->navigator()->button(RecordNavigator::Insert)->click();
    const int row = form->grid()->view()->currentIndex().row();
    CachedDataSet &rows = form->partners().rows();
    EXPECT_GE(row, 0);
    if (row < 0)
        return {};
    EXPECT_TRUE(rows.setData(rows.index(row, rows.fieldIndex(QStringLiteral("MC"))), name));
    form->save();
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    // The code is read only after a successful save.
    return messages.lastText() == QStringLiteral("保存成功！") ? rows.text(row, QStringLiteral("BM")) : QString();
}

AddedEmployee addEmployeeThroughForm(MainWindow &window, RecordingMessageSink &messages, const QString &name,
                                     const QString &defaultWarehouse)
{
    auto *form = openFromMenu<EmployeeForm>(window, QStringLiteral("ZL_YG"));
    if (!form)
        return {};
    form->navigator()->button(RecordNavigator::Insert)->click();
    const int row = form->grid()->view()->currentIndex().row();
    EXPECT_GE(row, 0);
    if (row < 0)
        return {};
    CachedDataSet &rows = form->staff().rows();
    setCell(rows, row, QStringLiteral("MC"), name);
    // The default warehouse is chosen by its name from the box's list.
    QString warehouseName;
    for (const CodeChoice &choice : form->staff().warehouses())
        if (choice.code == defaultWarehouse)
            warehouseName = choice.name;
    EXPECT_FALSE(warehouseName.isEmpty()) << defaultWarehouse.toStdString();
    // The box column takes the warehouse's name; the next check proves the code column MRCK
    // followed it.
    setCell(rows, row, QStringLiteral("MRCKMC"), warehouseName);
    EXPECT_EQ(rows.text(row, QStringLiteral("MRCK")), defaultWarehouse);
    // The save button is found by object name and clicked without a null check.
    form->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    EXPECT_EQ(messages.lastText(), kSaved);
    if (messages.lastText() != kSaved)
        return {};
    // DLMC holds the login name the form derived for the new employee.
    return {rows.text(row, QStringLiteral("BM")), rows.text(row, QStringLiteral("DLMC"))};
}

bool grantRightsThroughEditor(MainWindow &window, RecordingMessageSink &messages, const QString &employee,
                              const GrantedRights &rights)
{
    auto *editor = openFromMenu<RightsEditorForm>(window, QStringLiteral("XT_QX"));
    if (!editor)
        return false;
    const bool selected = editor->selectHolder(employee);
    EXPECT_TRUE(selected) << employee.toStdString();
    auto *pages = editor->findChild<QTabWidget *>();
    auto *menu = editor->findChild<RightsCheckTree *>(QStringLiteral("menuTree"));
    auto *documents = editor->findChild<QTableWidget *>(QStringLiteral("docTable"));
    auto *warehouses = editor->findChild<QListWidget *>(QStringLiteral("warehouseList"));
    EXPECT_TRUE(pages && menu && documents && warehouses);
    if (!selected || !pages || !menu || !documents || !warehouses)
        return false;
    // Every page is made current in turn and cleared, so only the rights ticked below remain.
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        editor->checkAllOnPage(false);
    }

    // A ticked item ticks its menu.
    for (const QString &key : rights.menuItems) {
        // Menu items are found by the key kept in their user-role data, not by their text.
        QTreeWidgetItem *found = nullptr;
        for (QTreeWidgetItemIterator it(menu); *it && !found; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                found = *it;
        EXPECT_NE(found, nullptr) << key.toStdString();
        if (!found)
            return false;
        found->setCheckState(0, Qt::Checked);
    }
    for (const auto &[kind, digits] : rights.documents) {
        int row = 0;
        // The document row is found by its kind's name in column 0; each digit is then used
        // directly as a column index.
        while (row < documents->rowCount() && documents->item(row, 0)->text() != kind)
            ++row;
        EXPECT_LT(row, documents->rowCount()) << kind.toStdString();
        if (row == documents->rowCount())
            return false;
        for (const int digit : digits)
            documents->item(row, digit)->setCheckState(Qt::Checked);
    }
    for (const QString &code : rights.warehouses) {
        // The list text starts with the code and two blanks, so code "01" does not also match
        // "011".
        const QList<QListWidgetItem *> found = warehouses->findItems(code + QStringLiteral("  "), Qt::MatchStartsWith);
        EXPECT_EQ(found.size(), 1) << code.toStdString();
        if (found.size() != 1)
            return false;
        found.first()->setCheckState(Qt::Checked);
    }
    editor->save();
    // One save writes all three pages; the last message decides success.
    EXPECT_EQ(messages.lastText(), kSaved);
    return messages.lastText() == kSaved;
}

void answerSplitDefinition(RecordingMessageSink &messages, const QString &goods, const QString &quantity)
{
    // `goods` and `quantity` are captured as copies, `messages` by reference, so the handler
    // reports into the same sink.
    answerModal<EditedTableDialog>([&messages, goods, quantity](EditedTableDialog *dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("FormSPSplit"));
        dialog->navigator()->button(RecordNavigator::Insert)->click();
        CachedDataSet &rows = *dialog->grid()->dataSet();
        ASSERT_EQ(rows.rowCount(), 1);
        // The typed code looks the goods up and fills the row.
        setCell(rows, 0, QStringLiteral("SPLIT_SPBM"), goods);
        // When the lookup refuses the code, the cell differs from what was typed and the sink's
        // last message tells why.
        EXPECT_EQ(rows.text(0, QStringLiteral("SPLIT_SPBM")), goods) << messages.lastText().toStdString();
        setCell(rows, 0, QStringLiteral("SPLIT_NUM"), quantity);
        dialog->save();
        EXPECT_EQ(messages.lastText(), kSaved);
        // With a single row, the program fills CBBL, the only share, with 100.
        EXPECT_EQ(rows.decimal(0, QStringLiteral("CBBL")), Decimal(100)) << "the program fills the only share";
    });
}
