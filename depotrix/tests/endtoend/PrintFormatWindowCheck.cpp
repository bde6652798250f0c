// 格式[&G] of a report looked at as the window check looks at the menu's windows: the print-format
// dialog it opens shows its title whole, one letter marks one of its buttons, and its picture is kept
// beside the others. Run by scripts/check-windows.sh with the window check.

#include "common/ui/DialogTitleFit.h"
#include "depotrix/accounts/DemoAccountSet.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/app/ProgramIcon.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"
#include "depotrix/tests/endtoend/AccountSetSteps.h"
#include "depotrix/tests/endtoend/ModalCatcher.h"

#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMap>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Room a window manager takes from a title bar for the icon and the three buttons, as the window check
// counts it.
constexpr int kTitleBarButtons = 96;

TEST(PrintFormatWindowCheck, AReportsFormatDialogShowsItsTitleAndLettersWhole)
{
    QTemporaryDir scratch;
    const QString wanted = qEnvironmentVariable("DEPOTRIX_WINDOW_PICTURES");
    const QString pictures = wanted.isEmpty() ? scratch.filePath(QStringLiteral("pictures")) : wanted;
    ASSERT_TRUE(QDir().mkpath(pictures));
    applyProgramIcon(); // as the program does at its start
    fitDialogsToTheirTitles();
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    auto dm = std::make_unique<DataModule>(scratch.path(), messages, launcher);
    ASSERT_TRUE(createDemoAccountSetWhenEmpty(*dm)) << messages.lastText().toStdString();
    std::unique_ptr<MainWindow> window = logInThroughDialog(*dm, messages, QStringLiteral("admin"),
                                                            QStringLiteral("806"));
    ASSERT_NE(window, nullptr);
    window->resize(1600, 1000);

    const QString item = QStringLiteral("KC_KCFX"); // 库存分析表, short name KC005
    window->action(item)->trigger();
    QMdiSubWindow *child = window->openChild(item);
    ASSERT_NE(child, nullptr);
    QAction *format = child->widget()->findChild<QAction *>(QStringLiteral("tbPrintFormat"));
    ASSERT_NE(format, nullptr);

    QStringList offences;
    const QList<SeenModal> seen = catchingModals(
        [format] { format->trigger(); }, nullptr,
        [&](QWidget *modal) {
            QApplication::processEvents();
            const QString title = modal->windowTitle();
            const int needed = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title)
                               + kTitleBarButtons;
            if (modal->width() < needed)
                offences << QStringLiteral("the title \"%1\" is cut off (%2 px wide, needs %3)")
                                .arg(title)
                                .arg(modal->width())
                                .arg(needed);
            QMap<QString, QStringList> marked;
            for (QAbstractButton *button : modal->findChildren<QAbstractButton *>()) {
                const QString letter = QKeySequence::mnemonic(button->text()).toString();
                if (button->isVisibleTo(modal) && !letter.isEmpty())
                    marked[letter] << button->text();
            }
            for (auto it = marked.cbegin(); it != marked.cend(); ++it)
                if (it.value().size() > 1)
                    offences << QStringLiteral("the letter %1 marks %2")
                                    .arg(it.key(), it.value().join(QStringLiteral(" and ")));
            EXPECT_TRUE(modal->grab().save(QDir(pictures).filePath(QStringLiteral("print-format-KC005.png"))));
        });
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().title, QStringLiteral("<<库存分析表>>打印格式设置 ( 全局打印格式 )"));
    EXPECT_TRUE(offences.isEmpty()) << offences.size() << " offences:\n" << offences.join(u'\n').toStdString();
    child->close();
    window.reset();
    dm.reset();
}

} // namespace
