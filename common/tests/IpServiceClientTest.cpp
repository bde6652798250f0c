/*
 * Runs IpServiceClient against a FakeHttpServer on a local port. Action replies are checked as
 * they turn into ServiceReply fields. Empty, error, missing, silent, oversized and endless replies
 * must all end as the network-down result. Requests must carry their query keys in a fixed order,
 * with values encoded so they cannot split into extra keys. Plain-text actions return the trimmed
 * body, redirects are followed, and the service address comes from the IPService section of
 * Default.ini.
 */
#include "common/ipservice/IpServiceClient.h"

#include "common/IniFile.h"
#include "testsupport/FakeHttpServer.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Shorthand for a plain-text reply with the given body.
FakeHttpResponse answer(const QString &body)
{
    return FakeHttpResponse::text(body);
}

TEST(IpServiceClient, ActionRepliesBecomeResults)
{
    struct Case {
        const char *body;
        int code;
        QString data;
        QString message; // empty: only check that some reason is given
    };
    // Only a JSON object holding both code and data is taken as an answer. An HTML error page, an
    // object missing code or data, or an array all give code 0 with some reason.
    const QList<Case> cases = {
        {R"({"code":1,"data":"张三","message":""})", 1, QStringLiteral("张三"), QString()},
        {R"({"code":0,"data":"","message":"帐号不存在"})", 0, QStringLiteral("before"), QStringLiteral("帐号不存在")},
        {"Server Error in '/' Application", 0, QStringLiteral("before"), QString()},
        {R"({"code":1,"message":"ok"})", 0, QStringLiteral("before"), QString()},
        {R"({"data":"x","message":"ok"})", 0, QStringLiteral("before"), QString()},
        {"[1,2]", 0, QStringLiteral("before"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        FakeHttpServer server([&](const FakeHttpRequest &) { return answer(QString::fromUtf8(c.body)); });
        ASSERT_TRUE(server.isListening());
        IpServiceClient client(server.baseUrl(), 5000);
        ServiceReply result;
        // The result is seeded with code 7, a value no case expects, and data "before". This
        // proves code is written on every path, and it shows where data is left alone.
        result.code = 7;
        result.data = QStringLiteral("before");
        client.callServiceAction(QStringLiteral("GetUserName"), {{QStringLiteral("userId"), QStringLiteral("a")}},
                                 result);
        EXPECT_EQ(result.code, c.code);
        // A failure of the reply itself leaves data as it was.
        if (c.code != 0 || !c.message.isEmpty()) {
            EXPECT_EQ(result.message, c.message);
        } else {
            EXPECT_FALSE(result.message.isEmpty());
        }
        if (c.code != 0) {
            EXPECT_EQ(result.data, c.data);
        }
        if (c.message.isEmpty() && c.code == 0) {
            EXPECT_EQ(result.data, QStringLiteral("before"));
        }
    }
}

TEST(IpServiceClient, NoAnswerMeansNetworkDown)
{
    // An empty body counts as no answer, just like HTTP 500 and 404. The JSON path and the
    // plain-text queryInternetIP, which gives an empty string, must both fall back.
    for (const FakeHttpResponse &response :
         {FakeHttpResponse::text({}), FakeHttpResponse::error(500), FakeHttpResponse::error(404)}) {
        FakeHttpServer server([&](const FakeHttpRequest &) { return response; });
        IpServiceClient client(server.baseUrl(), 5000);
        const ServiceReply result = client.queryAccountName(QStringLiteral("a"));
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.message, QStringLiteral("网络不通"));
        EXPECT_EQ(client.queryInternetIP(), QString());
    }
}

TEST(IpServiceClient, NoServerListeningMeansNetworkDown)
{
    // The server is destroyed when its block ends, so deadUrl names a port nothing listens on.
    QString deadUrl;
    {
        FakeHttpServer server([](const FakeHttpRequest &) { return answer(QStringLiteral("x")); });
        deadUrl = server.baseUrl();
    }
    IpServiceClient client(deadUrl, 5000);
    EXPECT_EQ(client.queryAccountName(QStringLiteral("a")).message, QStringLiteral("网络不通"));
}

TEST(IpServiceClient, RequestsCarryTheServiceKeysInOrder)
{
    FakeHttpServer server(
        [](const FakeHttpRequest &) { return answer(QStringLiteral(R"({"code":1,"data":"","message":""})")); });
    IpServiceClient client(server.baseUrl(), 5000);
    // userId and password contain &, = and +, and the password even spells "ip=…". The checks that
    // follow expect exactly five keys and one ip, which only holds if every value was
    // percent-encoded.
    client.publishInternetIP(QStringLiteral("a b&c"), QStringLiteral("p=1&ip=6.6.6.6+x"), QStringLiteral("1.2.3.4"));
    client.changeAccountPassword(QStringLiteral("张三"), QStringLiteral("old%20"), QStringLiteral("new"));
    client.queryInternetIP();
    ASSERT_EQ(server.requests.size(), 3);

    const FakeHttpRequest &publish = server.requests[0];
    EXPECT_EQ(publish.method, QStringLiteral("GET"));
    EXPECT_EQ(publish.path, QStringLiteral("/Ashx/BeaconryService.ashx"));
    const QStringList keys = {QStringLiteral("method"), QStringLiteral("action"), QStringLiteral("userId"),
                              QStringLiteral("password"), QStringLiteral("ip")};
    ASSERT_EQ(publish.query.size(), keys.size());
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(publish.query[i].first, keys[i]);
    EXPECT_EQ(publish.value(QStringLiteral("method")), QStringLiteral("DoAction"));
    EXPECT_EQ(publish.value(QStringLiteral("action")), QStringLiteral("WriteUserInternetIP"));
    EXPECT_EQ(publish.value(QStringLiteral("userId")), QStringLiteral("a b&c"));
    EXPECT_EQ(publish.value(QStringLiteral("password")), QStringLiteral("p=1&ip=6.6.6.6+x"));
    EXPECT_EQ(publish.count(QStringLiteral("ip")), 1);
    EXPECT_EQ(publish.value(QStringLiteral("ip")), QStringLiteral("1.2.3.4"));
    // The user agent is compared byte for byte.
    EXPECT_EQ(publish.userAgent,
              QByteArray("Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Win64; x64; Trident/5.0)"));

    const FakeHttpRequest &change = server.requests[1];
    EXPECT_EQ(change.value(QStringLiteral("action")), QStringLiteral("ChangeUserPassword"));
    EXPECT_EQ(change.value(QStringLiteral("userId")), QStringLiteral("张三"));
    EXPECT_EQ(change.value(QStringLiteral("oldPassword")), QStringLiteral("old%20"));
    EXPECT_EQ(change.value(QStringLiteral("newPassword")), QStringLiteral("new"));

    EXPECT_EQ(server.requests[2].value(QStringLiteral("method")), QStringLiteral("GetString"));
    EXPECT_EQ(server.requests[2].value(QStringLiteral("action")), QStringLiteral("GetUserInternetIP"));
    // GetUserInternetIP is sent with no userId key at all.
    EXPECT_EQ(server.requests[2].count(QStringLiteral("userId")), 0);
}

TEST(IpServiceClient, PlainTextActionsAnswerTheBody)
{
    // GetServerInternetIP answers only for one account. Every other action gets an address ending
    // in CRLF, which queryInternetIP must trim.
    FakeHttpServer server([](const FakeHttpRequest &request) {
        if (request.value(QStringLiteral("action")) == QLatin1String("GetServerInternetIP"))
            return answer(request.value(QStringLiteral("userId")) == QStringLiteral("总部") ? QStringLiteral("8.8.4.4")
                                                                                            : QString());
        return answer(QStringLiteral("203.0.113.7\r\n"));
    });
    IpServiceClient client(server.baseUrl(), 5000);
    EXPECT_EQ(client.queryInternetIP(), QStringLiteral("203.0.113.7"));
    EXPECT_EQ(client.serverInternetIP(QStringLiteral("总部")), QStringLiteral("8.8.4.4"));
    EXPECT_EQ(client.serverInternetIP(QStringLiteral("分店")), QString());
}

TEST(IpServiceClient, RedirectsAreFollowed)
{
    FakeHttpServer target([](const FakeHttpRequest &) { return answer(QStringLiteral("198.51.100.1")); });
    for (int status : {301, 302}) {
        FakeHttpServer server([&](const FakeHttpRequest &request) {
            // The redirect keeps the path and raw query, so the target sees the same action. Two
            // target requests show that each status was followed exactly once.
            return FakeHttpResponse::redirect(status,
                                              (target.baseUrl() + request.path + u'?').toUtf8() + request.rawQuery);
        });
        IpServiceClient client(server.baseUrl(), 5000);
        EXPECT_EQ(client.queryInternetIP(), QStringLiteral("198.51.100.1")) << status;
    }
    ASSERT_EQ(target.requests.size(), 2);
    EXPECT_EQ(target.requests[0].value(QStringLiteral("action")), QStringLiteral("GetUserInternetIP"));
}

TEST(IpServiceClient, ADeadServiceTimesOut)
{
    // never() holds the connection open without answering. The 400 ms limit must end the call well
    // under 3 s, and the single request shows there is no retry.
    FakeHttpServer server([](const FakeHttpRequest &) { return FakeHttpResponse::never(); });
    IpServiceClient client(server.baseUrl(), 400);
    QElapsedTimer clock;
    clock.start();
    const ServiceReply result = client.queryAccountName(QStringLiteral("a"));
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.message, QStringLiteral("网络不通"));
    EXPECT_EQ(server.requests.size(), 1);
}

TEST(IpServiceClient, ARepliesBeyondTheCapAreDroppedAtOnce)
{
    // Both bodies pass the cap: one is a byte over maxReplyBytes and one never ends. Each must be
    // dropped once the cap is passed rather than read until the 5 s limit, hence the 4 s bound.
    for (const FakeHttpResponse &response :
         {answer(QString(IpServiceClient::maxReplyBytes + 1, u'1')), FakeHttpResponse::endless()}) {
        FakeHttpServer server([&](const FakeHttpRequest &) { return response; });
        IpServiceClient client(server.baseUrl(), 5000);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(client.queryInternetIP(), QString());
        const ServiceReply result = client.queryAccountName(QStringLiteral("a"));
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.message, QStringLiteral("网络不通"));
        EXPECT_LT(clock.elapsed(), 4000);
    }
    // A reply of the cap's size is still whole.
    FakeHttpServer server([](const FakeHttpRequest &) {
        return answer(QString(IpServiceClient::maxReplyBytes - 8, u' ') + QStringLiteral("10.0.0.1"));
    });
    EXPECT_EQ(IpServiceClient(server.baseUrl(), 5000).queryInternetIP(), QStringLiteral("10.0.0.1"));
}

TEST(IpServiceClient, TheTimeLimitCoversAReplyThatNeverEnds)
{
    FakeHttpServer server([](const FakeHttpRequest &) { return FakeHttpResponse::endless(); });
    QElapsedTimer clock;
    clock.start();
    // The cap here is 2^40 bytes, so only the 500 ms limit can stop the endless reply. An empty
    // body shows that data read before the timeout is thrown away.
    const HttpGetResult result = httpGetBytes(QUrl(server.baseUrl() + QStringLiteral("/x")), 500, qint64(1) << 40);
    EXPECT_LT(clock.elapsed(), 2500);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.timedOut);
    EXPECT_TRUE(result.body.isEmpty());
}

TEST(IpServiceClient, ServiceAddressComesFromTheSettings)
{
    QTemporaryDir folder;
    IniFile ini(folder.filePath(QStringLiteral("Default.ini")));
    // With nothing set, each service name has its own built-in https address.
    EXPECT_TRUE(IpServiceClient::configuredUrl(ini, QStringLiteral("Beaconry")).startsWith(QLatin1String("https://")));
    EXPECT_NE(IpServiceClient::configuredUrl(ini, QStringLiteral("Beaconry")),
              IpServiceClient::configuredUrl(ini, QStringLiteral("Depotrix")));
    // A value under IPService replaces the built-in address verbatim, trailing slash included.
    // serviceUrl then adds the ashx path without doubling the slash.
    ini.writeString(QStringLiteral("IPService"), QStringLiteral("Beaconry"), QStringLiteral("http://127.0.0.1:8080/"));
    EXPECT_EQ(IpServiceClient::configuredUrl(ini, QStringLiteral("Beaconry")),
              QStringLiteral("http://127.0.0.1:8080/"));
    EXPECT_EQ(IpServiceClient(QStringLiteral("http://127.0.0.1:8080/"))
                  .serviceUrl(QStringLiteral("GetString"), QStringLiteral("GetUserInternetIP")),
              QUrl(QStringLiteral(
                  "http://127.0.0.1:8080/Ashx/BeaconryService.ashx?method=GetString&action=GetUserInternetIP")));
    EXPECT_EQ(IpServiceClient(QStringLiteral("ip.example.com")).baseUrl(), QStringLiteral("https://ip.example.com"));
}

} // namespace
