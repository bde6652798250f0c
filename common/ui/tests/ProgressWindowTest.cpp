#include "common/ui/ProgressWindow.h"
#include "common/Database.h"
#include "common/SqliteLockWait.h"
#include "common/SqliteTurns.h"
#include "common/ui/LockWaitWindow.h"
#include "common/ui/WidgetMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QProgressDialog *visibleProgressWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *progress = qobject_cast<QProgressDialog *>(window); progress && progress->isVisible())
            return progress;
    return nullptr;
}

// Every user of the progress window tells its result, or asks its question, while its progress object
// still lives. The box is never under the progress window, however long it stays open (longer than the
// window waits before it shows), so it can be read and answered; once the work goes on, the window is
// back under the caption of the work.
TEST(ProgressWindow, NeverCoversAMessageBoxAndComesBackUnderItsCaptionWithTheWork)
{
    using Make = std::function<std::unique_ptr<Progress>(QWidget *)>;
    const Make kinds[] = {
        [](QWidget *owner) {
            return std::make_unique<ProgressWindow>(owner, QStringLiteral("数据备份"),
                                                    QStringLiteral("正在备份数据..."));
        },
        [](QWidget *owner) {
            return std::make_unique<ProgressOnDemand>(owner, QStringLiteral("数据备份"),
                                                      QStringLiteral("正在备份数据..."));
        },
    };
    for (const Make &make : kinds) {
        QWidget owner;
        owner.show();
        const std::unique_ptr<Progress> progress = make(&owner);
        ASSERT_TRUE(progress->advance(1, 100));
        bool boxSeen = false;
        bool covered = false;
        QTimer::singleShot(1500, [&] {
            covered = visibleProgressWindow() != nullptr;
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible()) {
                    boxSeen = true;
                    box->done(QMessageBox::Ok);
                }
        });
        WidgetMessageSink(&owner).info(QStringLiteral("数据备份成功！"));
        EXPECT_TRUE(boxSeen);
        EXPECT_FALSE(covered) << "the progress window covered the message box";

        QProgressDialog *shown = nullptr;
        for (int done = 2; done < 100 && !(shown = visibleProgressWindow()); ++done) {
            QThread::msleep(30);
            EXPECT_TRUE(progress->advance(done, 100));
        }
        ASSERT_NE(shown, nullptr) << "the progress window did not come back";
        EXPECT_EQ(shown->windowTitle(), QStringLiteral("数据备份"));
    }
}

// A write that waits for another operator shows the busy cursor and then a window that says so; 取消
// there stops the wait, the write is refused in the program's words, never SQLite's "database is
// locked", and the stopped session has left the line.
TEST(LockWaitWindow, AWaitForAnotherOperatorShowsItselfAndCanBeStopped)
{
    testsupport::ScratchDatabase set(Engine::SQLite);
    set.db().exec(QStringLiteral("CREATE TABLE t (x INTEGER)"));
    const std::unique_ptr<Database> own = set.openAnother();
    QWidget window;
    window.show();
    showLockWaitsInAWindow();

    Transaction otherWrites(set.db());
    bool busy = false;
    QString shown;
    QTimer::singleShot(1500, [&] {
        busy = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        if (QProgressDialog *progress = visibleProgressWindow()) {
            shown = progress->labelText();
            progress->cancel();
        }
    });
    QString told;
    try {
        own->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    } catch (const DbError &e) {
        told = e.message();
    }
    showLockWaitsWith({});
    EXPECT_TRUE(busy);
    EXPECT_EQ(shown, QStringLiteral("其他操作员正在修改帐套，正在排队等候..."));
    EXPECT_EQ(told, QStringLiteral("已停止等候其他操作员，本次操作没有完成。"));
    EXPECT_EQ(visibleProgressWindow(), nullptr);
    EXPECT_FALSE(SqliteTurns(set.spec().filePath).othersWaiting());
}

} // namespace
