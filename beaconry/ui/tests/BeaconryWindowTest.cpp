/*
 * Drives the main window offscreen against a fake IP service. With a stored account, launching
 * starts publishing and fills the status bar, the address edit and the tool bar. A malformed
 * stored backup time leaves the daily backup timer off, is reported in the status bar, and stays
 * in the file. Alt with each tool-bar letter opens the matching dialog, whether the service runs
 * or not. Each test builds its own fake service, temporary folder, settings file and autostart, so
 * nothing carries over from one window to the next.
 */
#include "beaconry/ui/BeaconryWindow.h"
#include "beaconry/Autostart.h"
#include "beaconry/DailyBackup.h"
#include "beaconry/PublishingService.h"

#include "beaconry/tests/FakeIpService.h"

#include "common/IniFile.h"
#include "common/ipservice/IpServiceClient.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Offscreen there is no system tray: the window must work as an ordinary window.
TEST(BeaconryWindow, ShowsTheLoopWithoutATray)
{
    FakeIpService service;
    // The fake service reports this public address and knows the account shop with its name and
    // password.
    service.publicAddress = QStringLiteral("198.51.100.20");
    service.names[QStringLiteral("shop")] = QStringLiteral("门店");
    service.passwords[QStringLiteral("shop")] = QStringLiteral("pw");
    QTemporaryDir folder;
    IniFile ini(folder.filePath(QStringLiteral("Default.ini")));
    ini.writeString(QStringLiteral("Beaconry"), QStringLiteral("Account"), QStringLiteral("shop"));
    ini.writeString(QStringLiteral("Beaconry"), QStringLiteral("PassWord"), QStringLiteral("qu")); // "pw" scrambled
    const IpServiceClient client(service.baseUrl(), 3000);
    const Autostart autostart(QStringLiteral("Beaconry"), folder.filePath(QStringLiteral("config")));

    // With automatic backup on, 7:30 must arm the backup timer as soon as the window is built,
    // before startAtLaunch.
    ini.writeString(QStringLiteral("Backup"), QStringLiteral("Auto"), QStringLiteral("1"));
    ini.writeString(QStringLiteral("Backup"), QStringLiteral("Time"), QStringLiteral("7:30"));
    BeaconryWindow window(folder.path(), ini, client, autostart, {QStringLiteral("-auto")});
    EXPECT_TRUE(window.backup().timer().isActive());
    EXPECT_EQ(window.backup().timeOfDay(), QTime(7, 30));
    EXPECT_FALSE(window.hasTray());
    // The version of the build, as Depotrix shows it.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Beaconry Ver15.0809"));
    window.show();
    // An account is stored, so this starts the loop, and the checks right after show that the
    // first publish has finished by the time the call returns.
    window.startAtLaunch();

    EXPECT_TRUE(window.publisher().isRunning());
    EXPECT_EQ(service.published.value(QStringLiteral("shop")), QStringLiteral("198.51.100.20"));
    // The status panels are labels in the status bar, and their texts are gathered so the checks
    // do not depend on their order.
    const auto labels = window.statusBar()->findChildren<QLabel *>();
    QStringList texts;
    for (const QLabel *label : labels)
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("服务已启动")));
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const QString &t) { return t.endsWith(QStringLiteral("更新IP成功！")); }));
    const auto edits = window.findChildren<QLineEdit *>();
    EXPECT_TRUE(std::any_of(edits.begin(), edits.end(),
                            [](const QLineEdit *e) { return e->text() == QStringLiteral("198.51.100.20"); }));
    const auto *toolbar = window.findChild<QToolBar *>();
    ASSERT_NE(toolbar, nullptr);
    // While the service runs, the first tool-bar action is the stop command.
    EXPECT_EQ(toolbar->actions().value(0)->text(), QStringLiteral("停止[&T]"));
}

TEST(BeaconryWindow, ABadStoredBackupTimeIsShownAndKept)
{
    FakeIpService service;
    const IpServiceClient client(service.baseUrl(), 3000);
    // 8.00 fails the format and 24:00 fails the hour range; each gets its own folder and window.
    for (const QString &time : {QStringLiteral("8.00"), QStringLiteral("24:00")}) {
        QTemporaryDir folder;
        IniFile ini(folder.filePath(QStringLiteral("Default.ini")));
        ini.writeString(QStringLiteral("Backup"), QStringLiteral("Auto"), QStringLiteral("1"));
        ini.writeString(QStringLiteral("Backup"), QStringLiteral("Time"), time);
        const Autostart autostart(QStringLiteral("Beaconry"), folder.filePath(QStringLiteral("config")));
        BeaconryWindow window(folder.path(), ini, client, autostart, {QStringLiteral("-auto")});

        // A bad time leaves the timer off and the time of day invalid.
        EXPECT_FALSE(window.backup().timer().isActive()) << time.toStdString();
        EXPECT_FALSE(window.backup().timeOfDay().isValid()) << time.toStdString();
        const auto labels = window.statusBar()->findChildren<QLabel *>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const QLabel *label) {
            return label->text() == QStringLiteral("备份时间[%1]不正确，请在[选项]中重新设置！").arg(time);
        })) << time.toStdString();
        // The bad value is left in the file, not overwritten.
        EXPECT_EQ(ini.readString(QStringLiteral("Backup"), QStringLiteral("Time")), time);
    }
}

// Alt and each tool-bar letter but the first open the dialog a click opens.
void expectLettersOpenTheirDialogs(BeaconryWindow &window)
{
    const struct {
        Qt::Key letter;
        const char *dialog;
    } cases[] = {{Qt::Key_P, "修改密码"}, {Qt::Key_O, "选项"}, {Qt::Key_A, "关于"}};
    for (const auto &c : cases) {
        QString opened;
        // A 10 ms timer catches the modal dialog: it still fires inside the dialog's own event
        // loop, records the title and rejects the dialog, which ends that loop.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                opened = dialog->windowTitle();
                dialog->reject();
            }
        });
        poll.start();
        // Offscreen, no window becomes active again by itself when a dialog closes.
        QApplication::setActiveWindow(&window);
        QTest::keyClick(&window, c.letter, Qt::AltModifier);
        // A button pressed by its letter clicks a moment later, as it shows itself pressed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 2000)) << c.dialog;
        EXPECT_EQ(opened, QString::fromUtf8(c.dialog)) << c.dialog;
    }
}

// Alt and the marked letter of a tool-bar button open what a click opens, whether the service runs
// (the first button then reads 停止) or not.
TEST(BeaconryWindow, TheToolBarLettersOpenTheirDialogs)
{
    // Both states are checked, since the first button's text changes when the service runs and the
    // other letters must still work.
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "running" : "stopped");
        FakeIpService service;
        service.publicAddress = QStringLiteral("198.51.100.20");
        service.names[QStringLiteral("shop")] = QStringLiteral("门店");
        service.passwords[QStringLiteral("shop")] = QStringLiteral("pw");
        const IpServiceClient client(service.baseUrl(), 3000);
        QTemporaryDir folder;
        IniFile ini(folder.filePath(QStringLiteral("Default.ini")));
        ini.writeString(QStringLiteral("Beaconry"), QStringLiteral("Account"), QStringLiteral("shop"));
        ini.writeString(QStringLiteral("Beaconry"), QStringLiteral("PassWord"), QStringLiteral("qu"));
        const Autostart autostart(QStringLiteral("Beaconry"), folder.filePath(QStringLiteral("config")));
        BeaconryWindow window(folder.path(), ini, client, autostart, {QStringLiteral("-auto")});
        window.show();
        // Only the running case calls startAtLaunch, and the stored account makes it start the
        // loop.
        if (running)
            window.startAtLaunch();
        ASSERT_EQ(window.publisher().isRunning(), running);
        expectLettersOpenTheirDialogs(window);
    }
}

} // namespace
