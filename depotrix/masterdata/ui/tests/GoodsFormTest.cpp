/*
 * Exercises the goods form opened from the ZL_SPZL menu item: a category tree filters an editable,
 * paged goods grid whose leading columns are frozen, and the form has import, check, split and
 * assembly actions. SetUp empties BM_SP, grants ZL, ZL_SPZL and ZL_SPLB, registers the form with a
 * factory for its code picker, and registers a plain widget under ZL_SPLB. The helpers open and
 * close the form, select tree nodes by their node data, type through the grid's real cell editors
 * and read the listed names. The tests follow typed goods into the database and back, and cover
 * filtering and page-size settings, the unsaved-data prompts, grey drawing of disabled goods, and
 * keyboard focus after the unit picker and across the frozen columns.
 */
#include "depotrix/masterdata/ui/GoodsForm.h"

#include "depotrix/masterdata/CodeChoice.h"
#include "depotrix/masterdata/ui/GoodsFormRegistration.h"
#include "depotrix/masterdata/ui/GoodsGridDelegate.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/lookup/CategoryTree.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/lookup/CategoryTreeWidget.h"
#include "depotrix/shell/ui/lookup/PagerBar.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"

#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

// It never returns a code, so none of the form's pickers changes a cell.
class NoChoicePicker : public CodePicker {
public:
    std::optional<CodeChoice> chooseCode(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
};

// Picks in a modal dialog of its own, as the program's code dialog does, and always answers 箱.
class CartonPicker : public CodePicker {
public:
    // This picker runs a real exec, so a nested event loop runs and focus moves into its own
    // dialog; the focus test relies on this to check that the form puts focus back.
    std::optional<CodeChoice> chooseCode(const QString &title, const QString &, const QString &) override
    {
        QDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(title);
        auto *list = new QLineEdit(&dialog);
        // Because the dialog is the context object, Qt drops the queued call if the dialog is
        // destroyed before the timer fires.
        QTimer::singleShot(0, &dialog, [&] {
            QApplication::setActiveWindow(&dialog);
            list->setFocus();
            dialog.accept();
        });
        dialog.exec();
        return CodeChoice{QStringLiteral("02"), QStringLiteral("箱")};
    }
};

// The delegate's drawing options, open to the test.
class DrawnGoods : public GoodsGridDelegate {
public:
    using GoodsGridDelegate::GoodsGridDelegate;
    // Fills a style option exactly as the delegate would for painting, so the test can compare the
    // text colour it chose for a cell.
    QColor textColour(const QModelIndex &index) const
    {
        QStyleOptionViewItem option;
        initStyleOption(&option, index);
        return option.palette.color(QPalette::Text);
    }
};

class GoodsFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm.setMainConnection(Database::open(ConnectionSpec::sqlite(folder.filePath(QStringLiteral("data.db")))));
        testsupport::createAccountSetSchema(dm.main());
        dm.main().exec(QStringLiteral("DELETE FROM BM_SP"));
        LoginState &s = dm.state();
        s.currentLoginName = QStringLiteral("zhang");
        s.currentUserCode = QStringLiteral("001");
        s.menuRights = QStringLiteral("'ZL','ZL_SPZL','ZL_SPLB'");
        window = std::make_unique<MainWindow>(dm);
        // Each form gets its own NoChoicePicker; the focus test rebuilds the window with a
        // different factory.
        registerGoodsForm(*window, dm, [] { return std::make_unique<NoChoicePicker>(); });
        // The tree's "new category" opens the categories' own item; a stand-in shows that it opened.
        window->registerChildForm(QStringLiteral("ZL_SPLB"), [] { return new QWidget; });
        window->resize(1200, 800);
        window->show();
    }

    GoodsForm *openForm()
    {
        window->action(QStringLiteral("ZL_SPZL"))->trigger();
        QMdiSubWindow *child = window->openChild(QStringLiteral("ZL_SPZL"));
        return child ? qobject_cast<GoodsForm *>(child->widget()) : nullptr;
    }
    void closeForm()
    {
        window->openChild(QStringLiteral("ZL_SPZL"))->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    static void selectNode(GoodsForm *form, const QString &data)
    {
        // The walk is depth-first over every item, and the first item whose node data matches
        // becomes current.
        for (QTreeWidgetItemIterator it(form->tree()); *it; ++it)
            if (nodeData(*it) == data) {
                form->tree()->setCurrentItem(*it);
                return;
            }
        // FAIL returns only from this helper; the calling test continues but is already marked as
        // failed.
        FAIL() << "no node " << data.toStdString();
    }
    // Types into a cell through its editor, as a user would, and leaves the cell.
    static void typeInto(GoodsForm *form, int row, const QString &field, const QString &text)
    {
        QTableView *view = form->grid()->view();
        const QModelIndex index = view->model()->index(row, form->goods().rows().fieldIndex(field));
        // An editor closed earlier but not yet deleted would still be a child of the viewport, and
        // findChild could return it instead of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // earlier editors
        view->setCurrentIndex(index);
        view->edit(index);
        auto *editor = view->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        // Each call saves, so in the first test every name typed is stored before the next row is
        // added.
        form->save(); // commits the open editor first
    }
    QStringList listedNames(GoodsForm *form)
    {
        QStringList names;
        for (int row = 0; row < form->goods().rows().rowCount(); ++row)
            names << form->goods().rows().text(row, QStringLiteral("MC"));
        return names;
    }

    QTemporaryDir folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    DataModule dm{folder.path(), messages, launcher};
    std::unique_ptr<MainWindow> window;
};

TEST_F(GoodsFormTest, GoodsAddedUnderACategoryAreThereWhenTheFormOpensAgain)
{
    GoodsForm *form = openForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("货品资料"));
    // There are three frozen columns, and the Tab test relies on the name being the last of them.
    EXPECT_EQ(form->grid()->frozenColumnCount(), 3);
    for (const char *present : {"导入[&I]", "检测[&C]", "拆零[&L]", "组装[&Z]"})
        EXPECT_NE(form->action(QString::fromUtf8(present)), nullptr) << present;

    // An empty account set gets its first category, "01".
    selectNode(form, QStringLiteral("01"));
    const QStringList names{QStringLiteral("苹果"), QStringLiteral("香蕉")};
    for (const QString &name : names) {
        form->action(QStringLiteral("+"))->trigger();
        // The + action appends, so the new row is the last one.
        const int row = form->goods().rows().rowCount() - 1;
        typeInto(form, row, QStringLiteral("MC"), name);
    }
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    QStringList pageLine;
    // Only the pager label showing 记录总数 (record total) is kept.
    for (const QLabel *label : form->findChild<PagerBar *>()->findChildren<QLabel *>())
        if (label->text().contains(QStringLiteral("记录总数")))
            pageLine << label->text();
    // Page 1 of 1 with a total of 2 shows that the pager counts the rows just saved.
    EXPECT_EQ(pageLine, QStringList{QStringLiteral("第1页 共1页 记录总数：2")}) << "the saved goods are counted";
    closeForm();
    EXPECT_EQ(window->openChild(QStringLiteral("ZL_SPZL")), nullptr);

    form = openForm();
    ASSERT_NE(form, nullptr);
    selectNode(form, QStringLiteral("01"));
    EXPECT_EQ(listedNames(form), names);
    // A goods code is its category code 01 plus a four-digit sequence: 010001, then 010002.
    EXPECT_EQ(form->goods().rows().text(0, QStringLiteral("BM")), QStringLiteral("010001"));
    EXPECT_EQ(form->goods().rows().text(1, QStringLiteral("BM")), QStringLiteral("010002"));
    // JP is expected to be filled in from the name: XJ for 香蕉.
    EXPECT_EQ(form->goods().rows().text(1, QStringLiteral("JP")), QStringLiteral("XJ"));
}

TEST_F(GoodsFormTest, WithoutPagingTheListFiltersWhileTypingOtherwiseOnEnter)
{
    dm.main().exec(QStringLiteral("INSERT INTO BM_SP (BM, MC, LB, QY_FLAG) VALUES ('010001', '苹果', '01', 'T'), "
                                  "('010002', '香蕉', '01', 'T')"));
    GoodsForm *form = openForm();
    ASSERT_NE(form, nullptr);
    // Without a saved setting, the page size is 100.
    EXPECT_EQ(form->pageSizeEdit()->text(), QStringLiteral("100")) << "paged until the user sets a page size";
    closeForm();

    // A page size of 0 written under FormZL_SP before reopening turns paging off.
    dm.settings().writeInteger(QStringLiteral("FormZL_SP"), QStringLiteral("PageSize"), 0);
    form = openForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->pageSizeEdit()->text(), QStringLiteral("0"));
    // The filter applies to the 名称 (name) column.
    form->filterItems()->setCurrentText(QStringLiteral("名称"));

    form->filterEdit()->setText(QStringLiteral("苹"));
    // With paging off, the list filters as soon as the text changes.
    EXPECT_EQ(listedNames(form), QStringList{QStringLiteral("苹果")});

    form->pageSizeEdit()->setText(QStringLiteral("20"));
    // editingFinished applies the page size of 20; from then on the list is filtered only on
    // Enter.
    emit form->pageSizeEdit()->editingFinished();
    form->filterEdit()->setText(QStringLiteral("香"));
    // Until Enter is pressed, the list still shows the earlier match.
    EXPECT_EQ(listedNames(form), QStringList{QStringLiteral("苹果")});
    emit form->filterEdit()->returnPressed();
    EXPECT_EQ(listedNames(form), QStringList{QStringLiteral("香蕉")});

    closeForm();
    // The page size of 20 is written back to the settings when the form closes.
    EXPECT_EQ(dm.settings().readInteger(QStringLiteral("FormZL_SP"), QStringLiteral("PageSize")), 20);
}

TEST_F(GoodsFormTest, SplitAndAssemblyOpenTheDefinitionOfTheCurrentGoodsUnlessItKeepsNoStock)
{
    dm.main().exec(
        QStringLiteral("INSERT INTO BM_SP (BM, MC, LB, QY_FLAG, CB_FLAG) VALUES ('010001', '整箱', '01', 'T', 'A'), "
                       "('010002', '送货服务', '01', 'T', 'N')"));
    GoodsForm *form = openForm();
    ASSERT_NE(form, nullptr);
    // Each case gives the goods, the action caption, and the object name of the modal dialog
    // expected, or an empty name when none should open.
    const struct {
        const char *goods, *action, *opened;
    } cases[] = {{"010001", "拆零[&L]", "FormSPSplit"},
                 {"010001", "组装[&Z]", "FormSPAssemble"},
                 {"010002", "拆零[&L]", ""},
                 {"010002", "组装[&Z]", ""}};
    CachedDataSet &rows = form->goods().rows();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.goods) + " " + c.action);
        int row = 0;
        while (row < rows.rowCount() && rows.text(row, QStringLiteral("BM")) != QLatin1String(c.goods))
            ++row;
        ASSERT_LT(row, rows.rowCount());
        // Column 2 only gives the row a current cell, so the action works on that goods.
        form->grid()->view()->setCurrentIndex(form->grid()->view()->model()->index(row, 2));
        QString opened;
        // The timer records and closes whatever modal dialog is up. When the action opens none, it
        // fires during processEvents below and opened stays empty.
        QTimer::singleShot(0, [&opened] {
            if (QWidget *dialog = QApplication::activeModalWidget()) {
                opened = dialog->objectName();
                dialog->close();
            }
        });
        form->action(QString::fromUtf8(c.action))->trigger();
        QCoreApplication::processEvents(); // no dialog: the answer finds none
        EXPECT_EQ(opened, QString::fromLatin1(c.opened));
    }
    // No message was recorded in any case, including the cases for the goods expected to open
    // nothing.
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();
}

TEST_F(GoodsFormTest, DisabledGoodsAreListedGreyOnlyWhenTheBoxIsCleared)
{
    dm.main().exec(QStringLiteral("INSERT INTO BM_SP (BM, MC, LB, QY_FLAG) VALUES ('010001', '苹果', '01', 'T'), "
                                  "('010002', '香蕉', '01', 'F')"));
    GoodsForm *form = openForm();
    ASSERT_NE(form, nullptr);
    // The box starts checked, and it hides the row whose QY_FLAG is F.
    EXPECT_TRUE(form->hideDisabledBox()->isChecked());
    EXPECT_EQ(form->hideDisabledBox()->text(), QStringLiteral("不显示停用货品"));
    EXPECT_EQ(listedNames(form), QStringList{QStringLiteral("苹果")});

    form->hideDisabledBox()->setChecked(false);
    ASSERT_EQ(listedNames(form), QStringList({QStringLiteral("苹果"), QStringLiteral("香蕉")}));
    const DrawnGoods drawn(form->goods());
    // Grey is the Dark colour of a default palette; only the disabled row, 香蕉 in row 1, is
    // expected to be drawn in it.
    const QColor grey = QStyleOptionViewItem().palette.color(QPalette::Dark);
    EXPECT_NE(drawn.textColour(form->goods().rows().index(0, 2)), grey);
    EXPECT_EQ(drawn.textColour(form->goods().rows().index(1, 2)), grey);
}

TEST_F(GoodsFormTest, TheTreesCommandsAskThenOpenTheCategoriesOrRebuildTheTree)
{
    GoodsForm *form = openForm();
    ASSERT_NE(form, nullptr);
    selectNode(form, QStringLiteral("01"));
    // Category 02 is written straight to the database after the tree was built, so it can only
    // appear after a refresh.
    dm.main().exec(
        QStringLiteral("INSERT INTO BM_SPLB (BM, MC, FL, CC, QY_FLAG) VALUES ('02', '第二类', '*', 0, 'T')"));

    // Answering No to the new-category question opens nothing and puts the tree back on 01.
    messages.replies = {MsgNo};
    selectNode(form, nodedata::kAddNew);
    // Processing events lets any handling the selection queued run before the checks.
    QApplication::processEvents();
    EXPECT_EQ(messages.lastText(), QStringLiteral("您确信要新增类别吗?"));
    EXPECT_EQ(window->openChild(QStringLiteral("ZL_SPLB")), nullptr);
    EXPECT_EQ(nodeData(form->tree()->currentItem()), QStringLiteral("01")); // the list stays on its category

    messages.replies = {MsgYes};
    selectNode(form, nodedata::kAddNew);
    QApplication::processEvents();
    // Answering Yes opens the widget registered under ZL_SPLB in SetUp.
    EXPECT_NE(window->openChild(QStringLiteral("ZL_SPLB")), nullptr);

    messages.replies = {MsgYes};
    selectNode(form, nodedata::kRefresh);
    QApplication::processEvents();
    EXPECT_EQ(messages.lastText(), QStringLiteral("您确信要刷新列表吗?"));
    // selectNode fails when no node has the data 02, so reaching the next line shows the refresh
    // reloaded the categories.
    selectNode(form, QStringLiteral("02")); // the new category is in the tree now
    EXPECT_EQ(form->goods().category(), QStringLiteral("02"));
}

TEST_F(GoodsFormTest, ANameStillBeingTypedIsSavedWhenAnotherCategoryIsChosen)
{
    GoodsForm *form = openForm();
    ASSERT_NE(form, nullptr);
    selectNode(form, QStringLiteral("01"));
    form->action(QStringLiteral("+"))->trigger();
    QTableView *view = form->grid()->view();
    // The category was empty, so the added goods is row 0.
    const QModelIndex name = view->model()->index(0, form->goods().rows().fieldIndex(QStringLiteral("MC")));
    view->setCurrentIndex(name);
    view->edit(name);
    auto *editor = view->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // The text is only in the open editor; it has not been committed to the data set yet.
    editor->setText(QStringLiteral("苹果"));

    messages.replies = {MsgYes}; // "数据没有保存，现在保存吗？"
    // Moving to another node with the editor still open triggers the save question. The stored
    // name shows that the editor's text was committed before saving.
    selectNode(form, nodedata::kAll);
    EXPECT_EQ(dm.main().scalar(QStringLiteral("SELECT MC FROM BM_SP")).toString(), QStringLiteral("苹果"));
}

TEST_F(GoodsFormTest, ClosingWithUnsavedGoodsAsksFirst)
{
    GoodsForm *form = openForm();
    ASSERT_NE(form, nullptr);
    selectNode(form, QStringLiteral("01"));
    // addRow leaves one unsaved row, so closing must ask first.
    form->addRow();
    messages.replies = {MsgNo};
    // The No reply keeps the sub-window open.
    window->openChild(QStringLiteral("ZL_SPZL"))->close();
    EXPECT_EQ(messages.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
    EXPECT_NE(window->openChild(QStringLiteral("ZL_SPZL")), nullptr);
    messages.replies = {MsgYes};
    closeForm();
    EXPECT_EQ(window->openChild(QStringLiteral("ZL_SPZL")), nullptr);
}

// 计量单位's "…": the unit chosen in the picker is in the cell, and the keyboard is back on that cell.
TEST_F(GoodsFormTest, AfterTheUnitPickerTheFocusIsBackOnTheUnitCell)
{
    // The window from SetUp is destroyed first, and the new window registers the form with
    // CartonPicker.
    window.reset();
    window = std::make_unique<MainWindow>(dm);
    registerGoodsForm(*window, dm, [] { return std::make_unique<CartonPicker>(); });
    window->resize(1200, 800);
    window->show();
    GoodsForm *form = openForm();
    ASSERT_NE(form, nullptr);
    selectNode(form, QStringLiteral("01"));
    form->action(QStringLiteral("+"))->trigger();
    // The main window is made active so that focus set by the view and the form shows up in
    // QApplication::focusWidget.
    QApplication::setActiveWindow(window.get());
    QTableView *view = form->grid()->view();
    const QModelIndex unit = view->model()->index(0, form->goods().rows().fieldIndex(QStringLiteral("JLDW")));
    view->setFocus();
    view->setCurrentIndex(unit);
    view->edit(unit);
    // The unit cell's editor carries a tool button, which opens the picker.
    auto *pick = view->viewport()->findChild<QToolButton *>();
    ASSERT_NE(pick, nullptr);
    pick->click();
    // Lets queued work after the picker's nested loop run, including putting the focus back.
    QCoreApplication::processEvents();

    EXPECT_EQ(form->goods().rows().text(0, QStringLiteral("JLDW")), QStringLiteral("箱"));
    EXPECT_EQ(QApplication::focusWidget(), view);
    // The picker must not move the current cell away from the unit column.
    EXPECT_EQ(view->currentIndex(), unit);
}

// The name is typed in the frozen columns; Tab goes on to the next column, not back to the code.
TEST_F(GoodsFormTest, TabAfterTheNameGoesOnToTheNextColumnAndShiftTabComesBack)
{
    GoodsForm *form = openForm();
    ASSERT_NE(form, nullptr);
    selectNode(form, QStringLiteral("01"));
    form->action(QStringLiteral("+"))->trigger();
    QApplication::setActiveWindow(window.get());
    CachedDataSet &rows = form->goods().rows();
    const QString code = rows.text(0, QStringLiteral("BM"));
    QTableView *view = form->grid()->view();
    QTableView *frozen = form->grid()->frozenView();
    const int name = rows.fieldIndex(QStringLiteral("MC"));
    // The Tab step assumes the name is the last frozen column, so the next column lies in the main
    // view.
    ASSERT_EQ(name, form->grid()->frozenColumnCount() - 1) << "the name is the last frozen column";
    // after is the first visible column to the right of the name.
    int after = name + 1;
    while (view->isColumnHidden(after))
        ++after;

    // Keys are sent to the focused widget, which must be a line editor. Flushing deferred deletes
    // and then events lets the old editor go and the next one open before the checks.
    const auto typeAndPress = [](int key, Qt::KeyboardModifiers modifiers, const QString &text) {
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(qobject_cast<QLineEdit *>(editor), nullptr);
        for (const QChar c : text) {
            // A key code of 0 with text types only the characters.
            QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &typed);
        }
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(editor, &press);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    };
    const QModelIndex nameCell = rows.index(0, name);
    view->setFocus();
    view->setCurrentIndex(nameCell);
    // The name is edited in the frozen view because that is where it is shown.
    frozen->edit(nameCell); // a double click on the name
    typeAndPress(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("苹果"));
    EXPECT_EQ(rows.text(0, QStringLiteral("MC")), QStringLiteral("苹果"));
    EXPECT_EQ(view->currentIndex(), rows.index(0, after));
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(view->viewport()->isAncestorOf(editor)) << "the next column's cell is being edited";
    // Tab commits 苹果 and moves right; the code cell is left unchanged.
    EXPECT_EQ(rows.text(0, QStringLiteral("BM")), code);

    // Shift+Backtab returns to the name cell, and the name is edited again in the frozen view.
    typeAndPress(Qt::Key_Backtab, Qt::ShiftModifier, QString());
    EXPECT_EQ(view->currentIndex(), nameCell);
    editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(frozen->viewport()->isAncestorOf(editor)) << "the name is edited where it shows";
}

} // namespace
