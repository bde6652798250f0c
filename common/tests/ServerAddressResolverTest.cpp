/*
 * Checks how a typed server name is resolved. Names ending like a service account are looked up,
 * trimmed and in lower case, and replaced by the published address, keeping any port suffix from
 * the first comma on; other names are only trimmed. resolve returns true on failure, keeps the
 * name and posts one message. A second fixture runs the resolver through the IP-service client
 * against a local fake HTTP server.
 */
#include "common/ipservice/ServerAddressResolver.h"
#include "common/Database.h"
#include "common/ipservice/IpServiceClient.h"

#include "testsupport/FakeHttpServer.h"
#include "testsupport/RecordingMessageSink.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

TEST(ServerAddressResolver, OnlyServiceAccountsAreLookedUpAndThePortSuffixStays)
{
    const struct {
        const char *typed;
        const char *published; // nullptr: the name must not be looked up
        const char *account;
        const char *result;
        bool fails;
    } cases[] = {
        {"  MyServer ", nullptr, "", "MyServer", false},
        {"acct.org,1433", "1.2.3.4", "acct.org", "1.2.3.4,1433", false},
        {" Shop.TOP ", "2001:db8::1", "shop.top", "2001:db8::1", false},
        {"acct.top", "", "acct.top", "acct.top", true},
        {"acct.org", "evil.example.com", "acct.org", "acct.org", true},
        {"x.com", nullptr, "", "x.com", false},
        {"192.168.0.10,1433", nullptr, "", "192.168.0.10,1433", false},
        // A real host whose name merely holds the endings is no account.
        {"db.example.org.lan", nullptr, "", "db.example.org.lan", false},
        {"sql.topaz.lan,5433", nullptr, "", "sql.topaz.lan,5433", false},
        {"/tmp/PG-Socket", nullptr, "", "/tmp/PG-Socket", false},
    };
    // For each case, the lookup records every account it is asked for, so a name that must not be
    // looked up shows an empty list.
    for (const auto &c : cases) {
        RecordingMessageSink sink;
        QStringList asked;
        const ServerAddressResolver resolver(
            [&](const QString &account) {
                asked << account;
                return QString::fromUtf8(c.published ? c.published : "");
            },
            sink);
        QString name = QString::fromUtf8(c.typed);
        // An empty answer, or one that is a host name rather than an IP address, counts as
        // failure; an IPv6 address is accepted.
        EXPECT_EQ(resolver.resolve(name), c.fails) << c.typed;
        EXPECT_EQ(name, QString::fromUtf8(c.result)) << c.typed;
        EXPECT_EQ(asked, c.published ? QStringList{QString::fromUtf8(c.account)} : QStringList{}) << c.typed;
        EXPECT_EQ(sink.messages.size(), c.fails ? 1 : 0) << c.typed;
    }
}

TEST(ServerAddressResolver, PortSuffixIsEverythingFromTheFirstComma)
{
    // Everything from the first comma on, comma included, is the suffix. The connection spec reads
    // the same suffix as its port, 5433, and gives 0 when there is none.
    EXPECT_EQ(splitPortSuffix(QStringLiteral("1.2.3.4,5433")).name, QStringLiteral("1.2.3.4"));
    EXPECT_EQ(splitPortSuffix(QStringLiteral("1.2.3.4,5433")).portSuffix, QStringLiteral(",5433"));
    EXPECT_EQ(splitPortSuffix(QStringLiteral("host")).portSuffix, QString());
    const ConnectionSpec spec = ConnectionSpec::postgres(QStringLiteral("1.2.3.4,5433"), QStringLiteral("db"), {}, {});
    EXPECT_EQ(spec.host, QStringLiteral("1.2.3.4"));
    EXPECT_EQ(spec.port, 5433);
    EXPECT_EQ(ConnectionSpec::postgres(QStringLiteral("1.2.3.4"), QStringLiteral("db"), {}, {}).port, 0);
}

// Through the IP-service client against a service on this machine.
class ResolverOverServiceTest : public ::testing::Test {
protected:
    bool resolve(QString &name, int timeoutMs = 5000)
    {
        // A client is built for each call with the given time limit in milliseconds, and the
        // lookup passes each account on to the service.
        const IpServiceClient client(server.baseUrl(), timeoutMs);
        const ServerAddressResolver resolver(
            [&client](const QString &account) { return client.serverInternetIP(account); }, sink);
        return resolver.resolve(name);
    }

    // The fake service knows only the account a&b.org; every other account gets an empty answer.
    FakeHttpServer server{[](const FakeHttpRequest &request) {
        if (request.value(QStringLiteral("userId")) == QStringLiteral("a&b.org"))
            return FakeHttpResponse::text(QStringLiteral("203.0.113.9"));
        return FakeHttpResponse::text(QString());
    }};
    RecordingMessageSink sink;
};

TEST_F(ResolverOverServiceTest, FoundAccountBecomesItsAddress)
{
    ASSERT_TRUE(server.isListening());
    QString name = QStringLiteral("A&B.org,5433");
    EXPECT_FALSE(resolve(name));
    EXPECT_EQ(name, QStringLiteral("203.0.113.9,5433"));
    ASSERT_EQ(server.requests.size(), 1);
    const FakeHttpRequest &request = server.requests.first();
    EXPECT_EQ(request.path, QStringLiteral("/Ashx/BeaconryService.ashx"));
    EXPECT_EQ(request.value(QStringLiteral("method")), QStringLiteral("GetString"));
    EXPECT_EQ(request.value(QStringLiteral("action")), QStringLiteral("GetServerInternetIP"));
    // The account arrives as one value although it holds "&".
    EXPECT_EQ(request.count(QStringLiteral("userId")), 1);
}

TEST_F(ResolverOverServiceTest, UnknownAccountFailsWithAMessage)
{
    QString name = QStringLiteral("nobody.top");
    EXPECT_TRUE(resolve(name));
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_TRUE(sink.lastText().contains(QStringLiteral("nobody.top")));
}

TEST_F(ResolverOverServiceTest, ADeadServiceFailsAfterTheTimeLimit)
{
    // The handler never answers, so only the client's 500 ms limit ends the call; the 5000 ms
    // bound shows the call ended well before the default limit.
    server.setHandler([](const FakeHttpRequest &) { return FakeHttpResponse::never(); });
    QElapsedTimer clock;
    clock.start();
    QString name = QStringLiteral("acct.org");
    EXPECT_TRUE(resolve(name, 500));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(sink.messages.size(), 1);
}

} // namespace
