#pragma once

#include "depotrix/reports/ui/ReportRegistrations.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"

#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"

#include <QAction>
#include <QDate>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace reportstest {

// The form of the window the main window shows for a menu item; null when none is open or its form is
// of another type.
template <typename Form>
Form *openedForm(MainWindow &window, const QString &item)
{
    QMdiSubWindow *child = window.openChild(item);
    return child ? qobject_cast<Form *>(child->widget()) : nullptr;
}

// A shown main window with the report forms, on a new SQLite account set whose rows a test writes in
// fill(), and the administrator logged in today. A test that needs other forms beside the reports
// joins them in registerForms().
class ReportWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm.setMainConnection(Database::open(ConnectionSpec::sqlite(folder.filePath(QStringLiteral("set.db")))));
        testsupport::createAccountSetSchema(dm.main());
        fill(dm.main());
        LoginState &s = dm.state();
        s.currentLoginName = QStringLiteral("admin");
        s.currentUserCode = QStringLiteral("000");
        s.serverDate = QDate::currentDate();
        window = std::make_unique<MainWindow>(dm);
        registerForms();
        window->applyMenuRights();
        window->resize(1200, 800);
        window->show();
    }
    virtual void fill(Database &db) = 0;
    virtual void registerForms() { registerReportForms(*window, dm); }

    // The form the menu item opens; null when the item is missing, opens nothing or a form of another type.
    template <typename Form>
    Form *openFromMenu(const QString &item)
    {
        QAction *action = window->action(item);
        EXPECT_NE(action, nullptr);
        if (!action)
            return nullptr;
        action->trigger();
        EXPECT_NE(window->openChild(item), nullptr);
        return openedForm<Form>(*window, item);
    }

    QTemporaryDir folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    DataModule dm{folder.path(), messages, launcher};
    std::unique_ptr<MainWindow> window;
};

} // namespace reportstest
