// The message boxes of the program looked at as its windows are: each is shown through the program's own
// message boxes with a caption the program gives them and a short text (where a box is narrowest), its
// picture kept beside the windows', and a title that is cut off is reported. Run by
// scripts/check-windows.sh with the window check.

#include "common/NoticeCaption.h"
#include "common/ui/DialogTitleFit.h"
#include "common/ui/WidgetMessageSink.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Room a window manager takes from a title bar for the icon and the three buttons, as the window check
// counts it.
constexpr int kTitleBarButtons = 96;

TEST(MessageBoxCheck, EveryMessageBoxShowsItsTitleWhole)
{
    fitDialogsToTheirTitles(); // as the program does at its start
    QTemporaryDir scratch;
    const QString wanted = qEnvironmentVariable("DEPOTRIX_WINDOW_PICTURES");
    const QString pictures = wanted.isEmpty() ? scratch.path() : wanted;
    ASSERT_TRUE(QDir().mkpath(pictures));
    const QString captions[] = {kNoticeCaption, QStringLiteral("提示"), QStringLiteral("升级提示"),
                                QStringLiteral("[热键]提示：")};
    const MsgIcon icons[] = {MsgIcon::Information, MsgIcon::Warning, MsgIcon::Question, MsgIcon::None};
    QStringList offences;
    int number = 0;
    for (const QString &caption : captions) {
        for (const MsgIcon icon : icons) {
            const QString name = QStringLiteral("message-box-%1").arg(++number, 2, 10, QLatin1Char('0'));
            QTimer::singleShot(0, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                const int needed = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(caption)
                                   + kTitleBarButtons;
                if (box->width() < needed)
                    offences << QStringLiteral("%1: the title \"%2\" is cut off (%3 px wide, needs %4)")
                                    .arg(name, caption)
                                    .arg(box->width())
                                    .arg(needed);
                EXPECT_TRUE(box->grab().save(QDir(pictures).filePath(name + QStringLiteral(".png"))));
                box->done(QMessageBox::Ok);
            });
            WidgetMessageSink().show({QStringLiteral("好"), caption, icon, MsgOk, MsgNone});
        }
    }
    EXPECT_TRUE(offences.isEmpty()) << offences.size() << " offences:\n" << offences.join(u'\n').toStdString();
}

} // namespace
