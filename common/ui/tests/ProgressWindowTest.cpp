#include "common/ui/ProgressWindow.h"
#include "common/ui/WidgetMessageSink.h"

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

} // namespace
