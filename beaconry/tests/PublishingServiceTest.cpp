/*
 * Tests drive PublishingService against an in-process FakeIpService through a real
 * IpServiceClient, and a RecordingMessageSink records each question it asks and answers from its
 * queued replies. The fixture's members are built in declaration order, so the client can take the
 * fake's base URL and the publisher can hold the client and sink it is given. It then seeds one
 * account with a name and password, copies the same credentials into the settings and fixes the
 * clock, so every status line carries a known time stamp. Each test calls toggle, check or
 * applySettings and then inspects the publisher's state, its timer and the fake's per-request
 * counts.
 */
#include "beaconry/PublishingService.h"

#include "beaconry/tests/FakeIpService.h"

#include "common/ipservice/IpServiceClient.h"
#include "testsupport/RecordingMessageSink.h"

#include <gtest/gtest.h>

namespace {

class PublishingServiceTest : public ::testing::Test {
protected:
    // The 3000 given to the client is ten times the 300 of the dead-service test, which is the
    // case meant to run out of time.
    PublishingServiceTest() : client(service.baseUrl(), 3000), publisher(client, messages)
    {
        service.publicAddress = QStringLiteral("203.0.113.5");
        // The account and password contain & and =, so a publish only succeeds if both reach the
        // fake unaltered.
        service.names[QStringLiteral("shop&1")] = QStringLiteral("一号店");
        service.passwords[QStringLiteral("shop&1")] = QStringLiteral("p&w=1");
        settings.account = QStringLiteral("shop&1");
        settings.password = QStringLiteral("p&w=1");
        settings.interval = 5;
        publisher.setSettings(settings);
        publisher.setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15)); });
    }

    FakeIpService service;
    IpServiceClient client;
    RecordingMessageSink messages;
    BeaconrySettings settings;
    PublishingService publisher;
};

TEST_F(PublishingServiceTest, StartPublishesOnceAndArmsTheTimer)
{
    // toggle(false) starts the loop without a question, the same path startAtLaunch takes.
    publisher.toggle(false);
    EXPECT_TRUE(publisher.isRunning());
    EXPECT_EQ(publisher.serviceState(), QStringLiteral("服务已启动"));
    EXPECT_EQ(service.published.value(QStringLiteral("shop&1")), QStringLiteral("203.0.113.5"));
    EXPECT_EQ(publisher.publishStatus(), QStringLiteral("2024-03-05 09:30:15 更新IP成功！"));
    EXPECT_EQ(publisher.address(), QStringLiteral("203.0.113.5"));
    // The account name is not in the settings the fixture passes in, so it must come from the
    // fake's names map while starting.
    EXPECT_EQ(publisher.settings().accountName, QStringLiteral("一号店"));
    EXPECT_TRUE(publisher.timer().isActive());
    // The interval is kept in minutes and the timer in milliseconds: 5 minutes gives 5 × 60000 =
    // 300000.
    EXPECT_EQ(publisher.timer().interval(), 5 * 60000);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(PublishingServiceTest, AnUnchangedAddressIsNotSentAgain)
{
    publisher.toggle(false);
    publisher.setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 35, 15)); });
    publisher.check();
    publisher.check();
    EXPECT_EQ(service.count(QStringLiteral("WriteUserInternetIP")), 1);
    // One address query at start plus one for each of the two checks gives 3, while the single
    // write from the start stays the only one.
    EXPECT_EQ(service.count(QStringLiteral("GetUserInternetIP")), 3);
    // The clock already moved, yet the status keeps the start's time: a check that finds the same
    // address leaves the status alone.
    EXPECT_EQ(publisher.publishStatus(), QStringLiteral("2024-03-05 09:30:15 更新IP成功！"));

    service.publicAddress = QStringLiteral("203.0.113.9");
    publisher.check();
    EXPECT_EQ(service.count(QStringLiteral("WriteUserInternetIP")), 2);
    EXPECT_EQ(service.published.value(QStringLiteral("shop&1")), QStringLiteral("203.0.113.9"));
    // Only a check that writes takes a new time stamp, so this status carries the moved clock.
    EXPECT_EQ(publisher.publishStatus(), QStringLiteral("2024-03-05 09:35:15 更新IP成功！"));
}

TEST_F(PublishingServiceTest, NoAddressIsReportedAndTheSameAddressIsPublishedAgainAfterwards)
{
    publisher.toggle(false);
    service.publicAddress.clear();
    publisher.check();
    EXPECT_EQ(publisher.publishStatus(), QStringLiteral("2024-03-05 09:30:15 没有获取到本机互联网IP！"));
    EXPECT_TRUE(publisher.lastPublishedIP().isEmpty());
    EXPECT_TRUE(publisher.isRunning());

    service.publicAddress = QStringLiteral("203.0.113.5");
    service.published.clear();
    publisher.check();
    EXPECT_EQ(service.published.value(QStringLiteral("shop&1")), QStringLiteral("203.0.113.5"));
    EXPECT_EQ(service.count(QStringLiteral("WriteUserInternetIP")), 2);
}

TEST_F(PublishingServiceTest, AnAnswerThatIsNoAddressIsNotPublished)
{
    publisher.toggle(false);
    service.published.clear();
    // An HTML error page, an address followed by markup and plain text: each must be refused as no
    // address.
    for (const QString &answer : {QStringLiteral("<html><head><title>502 Bad Gateway</title></head>"
                                                 "<body><h1>502 Bad Gateway</h1></body></html>"),
                                  QStringLiteral("203.0.113.9<br>"), QStringLiteral("Service Unavailable")}) {
        SCOPED_TRACE(answer.toStdString());
        service.publicAddress = answer;
        publisher.check();
        EXPECT_EQ(publisher.publishStatus(), QStringLiteral("2024-03-05 09:30:15 没有获取到本机互联网IP！"));
        // A refused answer also clears the address shown, not only the status.
        EXPECT_TRUE(publisher.address().isEmpty());
        EXPECT_TRUE(publisher.isRunning());
    }
    EXPECT_EQ(service.count(QStringLiteral("WriteUserInternetIP")), 1) << "only the start's good address";
    EXPECT_TRUE(service.published.isEmpty());
}

TEST_F(PublishingServiceTest, ADeadServiceTimesOutAndTheLoopKeepsRunning)
{
    // A separate client with the short wait, so the silent fake outlasts it and the check gives
    // up.
    IpServiceClient impatient(service.baseUrl(), 300);
    PublishingService quick(impatient, messages);
    quick.setSettings(settings);
    quick.toggle(false);
    // Set only after the start, so the start itself publishes and only the later check meets the
    // silent service.
    service.silent = true;
    quick.check();
    EXPECT_TRUE(quick.publishStatus().endsWith(QStringLiteral("没有获取到本机互联网IP！")));
    EXPECT_TRUE(quick.isRunning());
    EXPECT_TRUE(quick.timer().isActive());
    // A time-out only changes the status: no question is asked and the timer stays armed.
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(PublishingServiceTest, ServiceRefusalsOfferToStop)
{
    struct Case {
        const char *name;
        std::function<void(FakeIpService &)> breakIt;
        QString status;
    };
    const QList<Case> cases = {
        {"unknown account", [](FakeIpService &s) { s.names.clear(); }, QStringLiteral("检测到Beaconry帐号不存在！")},
        {"wrong password", [](FakeIpService &s) { s.passwords.clear(); },
         QStringLiteral("更新IP失败,原因[密码错误]！")},
    };
    for (const Case &c : cases) {
        for (MsgButton answer : {MsgNo, MsgYes}) {
            SCOPED_TRACE(std::string(c.name) + (answer == MsgYes ? " yes" : " no"));
            // A fresh fake for each run, because breakIt empties the maps it is given.
            FakeIpService failing;
            failing.publicAddress = QStringLiteral("203.0.113.5");
            failing.names = service.names;
            failing.passwords = service.passwords;
            c.breakIt(failing);
            IpServiceClient failingClient(failing.baseUrl(), 3000);
            RecordingMessageSink asked;
            PublishingService p(failingClient, asked);
            p.setSettings(settings);
            // Exactly one reply is queued, for the one stop question the refused start raises.
            asked.replies = {answer};
            p.toggle(false);
            ASSERT_EQ(asked.messages.size(), 1);
            EXPECT_EQ(asked.messages[0].text,
                      QStringLiteral("停止服务后，服务器IP将不能被客户端访问!\n\n您确信要停止吗？"));
            EXPECT_EQ(asked.messages[0].defaultButton, MsgNo);
            EXPECT_TRUE(p.publishStatus().endsWith(c.status)) << p.publishStatus().toStdString();
            // No keeps the loop and its timer running, and Yes stops both.
            EXPECT_EQ(p.isRunning(), answer == MsgNo);
            EXPECT_EQ(p.timer().isActive(), answer == MsgNo);
            EXPECT_TRUE(p.lastPublishedIP().isEmpty());
            if (answer == MsgNo) {
                // The next tick tries again, since nothing was published.
                asked.replies = {MsgNo};
                p.check();
                EXPECT_EQ(asked.messages.size(), 2);
            }
        }
    }
}

TEST_F(PublishingServiceTest, ATickDuringTheStopQuestionIsIgnored)
{
    // Without passwords the start is refused, which raises the stop question during which the
    // nested tick arrives.
    service.passwords.clear();
    int nestedTicks = 0;
    struct TickingSink : RecordingMessageSink {
        std::function<void()> during;
        // show calls the nested tick before it answers, as a timer tick can arrive while the
        // question is still open.
        MsgButton show(const Message &m) override
        {
            during();
            return RecordingMessageSink::show(m);
        }
    } sink;
    PublishingService p(client, sink);
    sink.during = [&] {
        ++nestedTicks;
        EXPECT_TRUE(p.isChecking());
        p.check();
    };
    p.setSettings(settings);
    sink.replies = {MsgNo};
    p.toggle(false);
    EXPECT_EQ(nestedTicks, 1);
    // The nested check made no write of its own, so only the outer attempt reached the fake.
    EXPECT_EQ(service.count(QStringLiteral("WriteUserInternetIP")), 1);
    EXPECT_FALSE(p.isChecking());
}

TEST_F(PublishingServiceTest, WithoutAnAccountNothingStarts)
{
    BeaconrySettings none;
    publisher.setSettings(none);
    int windowNeeded = 0;
    QObject::connect(&publisher, &PublishingService::windowNeeded, [&] { ++windowNeeded; });
    publisher.toggle(false);
    EXPECT_FALSE(publisher.isRunning());
    EXPECT_EQ(publisher.serviceState(), QStringLiteral("服务已停止"));
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(windowNeeded, 1);
    // Without an account the fake receives no request at all.
    EXPECT_TRUE(service.requests().isEmpty());

    // toggle(true) is the path from the window's button: here the missing account is reported as a
    // message instead of the silent windowNeeded signal.
    publisher.toggle(true);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.lastText(), QStringLiteral("请在[选项]中设置[Beaconry帐户]!"));
    EXPECT_FALSE(publisher.isRunning());
}

TEST_F(PublishingServiceTest, StoppingAsksAndKeepsRunningOnNo)
{
    // From the stopped state toggle(true) starts the loop, and no reply is consumed.
    publisher.toggle(true);
    messages.replies = {MsgNo};
    publisher.toggle(true);
    EXPECT_TRUE(publisher.isRunning());
    EXPECT_TRUE(publisher.timer().isActive());
    messages.replies = {MsgYes};
    publisher.toggle(true);
    EXPECT_FALSE(publisher.isRunning());
    EXPECT_FALSE(publisher.timer().isActive());
    EXPECT_EQ(publisher.serviceState(), QStringLiteral("服务已停止"));
}

TEST_F(PublishingServiceTest, IntervalZeroChecksOnlyAtStart)
{
    settings.interval = 0;
    publisher.setSettings(settings);
    publisher.toggle(false);
    EXPECT_TRUE(publisher.isRunning());
    // An interval of 0 publishes at start but never arms the timer.
    EXPECT_FALSE(publisher.timer().isActive());
    EXPECT_EQ(service.count(QStringLiteral("WriteUserInternetIP")), 1);
}

TEST_F(PublishingServiceTest, NewSettingsRestartTheLoopAndPublishAgain)
{
    publisher.toggle(false);
    settings.interval = 2;
    // New settings on a running loop restart it: the timer now runs 2 × 60000 = 120000 and the
    // start publishes a second time.
    publisher.applySettings(settings);
    EXPECT_TRUE(publisher.isRunning());
    EXPECT_EQ(publisher.timer().interval(), 2 * 60000);
    EXPECT_EQ(service.count(QStringLiteral("WriteUserInternetIP")), 2);

    messages.replies = {MsgYes};
    // On a running loop toggle(false) asks the stop question as well; the queued Yes lets it stop.
    publisher.toggle(false);
    ASSERT_FALSE(publisher.isRunning());
    publisher.applySettings(settings);
    EXPECT_FALSE(publisher.isRunning());
    // A stopped loop stays stopped on new settings and publishes nothing, so the status stays
    // empty.
    EXPECT_TRUE(publisher.publishStatus().isEmpty());
}

} // namespace
