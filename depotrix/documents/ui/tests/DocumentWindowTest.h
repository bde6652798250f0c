#pragma once

#include "depotrix/documents/ui/DocumentForm.h"
#include "depotrix/documents/ui/DocumentForms.h"
#include "depotrix/documents/ui/StocktakeForms.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"

#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"
#include "testsupport/WidgetInput.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

// Header only: the window tests of other folders (reports) use it too.
namespace documentstest {

// Every right (1 to 7) on each of the document kinds, as a login holds them: 'RKD1','RKD2',...
inline QString allDocumentRights(std::initializer_list<const char *> kinds)
{
    QStringList rights;
    for (const char *kind : kinds)
        for (char digit = '1'; digit <= '7'; ++digit)
            rights << QStringLiteral("'%1%2'").arg(QString::fromLatin1(kind)).arg(QChar::fromLatin1(digit));
    return rights.join(u',');
}

// The entry `text` of the form's 参考[&K] menu.
inline QAction *referenceEntry(QWidget *form, const QString &text)
{
    auto *button = form->findChild<QToolButton *>(QStringLiteral("reference"));
    if (!button || !button->menu())
        return nullptr;
    for (QAction *action : button->menu()->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Commits `text` typed into the cell (row, field) of the form's grid through the grid's editor door.
inline void typeIntoCell(DocumentForm *form, int row, const QString &field, const QString &text)
{
    QTableView *view = form->grid()->view();
    testsupport::typeIntoCell(view, view->model()->index(row, form->session().lines().fieldIndex(field)), text);
}

// Opens the editor of the cell (row, field) and presses its ellipsis button; false when it has none.
inline bool clickEllipsis(DocumentForm *form, int row, const QString &field)
{
    QTableView *view = form->grid()->view();
    const QModelIndex index = view->model()->index(row, form->session().lines().fieldIndex(field));
    view->setCurrentIndex(index);
    view->edit(index);
    auto *button = view->findChild<QToolButton *>(QStringLiteral("ellipsis"));
    if (!button) {
        if (QWidget *editor = view->indexWidget(index))
            testsupport::press(editor, Qt::Key_Escape);
        return false;
    }
    button->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

// A shown main window with every document form, on a new SQLite account set holding warehouse 01
// (主仓库) and employee 001 (张三), who is logged in on 2024-03-10 with warehouse 01 as his right and
// default. A test writes its own rows in fill() and gives its rights in logIn().
class DocumentWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database &db = scratch.db();
        testsupport::createAccountSetSchema(db);
        db.exec(QStringLiteral("INSERT INTO BM_CK (BM, MC, CC, QY_FLAG) VALUES ('01', '主仓库', 1, 'T')"));
        db.exec(QStringLiteral("INSERT INTO BM_YG (BM, MC, QY_FLAG) VALUES ('001', '张三', 'T')"));
        fill(db);
        dm.setMainConnection(Database::open(scratch.spec()));

        LoginState &s = dm.state();
        s.currentLoginName = QStringLiteral("zhang");
        s.currentUserCode = QStringLiteral("001");
        s.currentUserName = QStringLiteral("张三");
        s.accountSetTag = QStringLiteral("10");
        s.serverDate = QDate(2024, 3, 10);
        s.warehouseRights = QStringLiteral("'01'");
        s.defaultWarehouse = QStringLiteral("01");
        logIn(s);
        window = std::make_unique<MainWindow>(dm);
        registerDocumentForms(*window, dm);
        registerStocktakeForm(*window, dm);
        window->resize(1200, 800);
        window->show();
    }
    virtual void fill(Database &db) = 0;
    virtual void logIn(LoginState &state) = 0;

    // The form the menu item opens; null when it opens none, or one of another type.
    template <typename Form>
    Form *openFromMenu(const QString &item)
    {
        window->runMenuItem(item);
        QMdiSubWindow *child = window->openChild(item);
        return child ? qobject_cast<Form *>(child->widget()) : nullptr;
    }

    testsupport::ScratchDatabase scratch{Engine::SQLite};
    QTemporaryDir folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    DataModule dm{folder.path(), messages, launcher};
    std::unique_ptr<MainWindow> window;
};

} // namespace documentstest
