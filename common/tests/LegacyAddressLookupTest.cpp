/*
 * Tests ServerAddressResolver with a LegacyAddressService that Default.ini points at a fake SOAP
 * service on this machine. A typed name whose domain holds a configured word is checked with
 * GetAccountName and then turned into an address with ReadIP, keeping any ",port" suffix. A
 * refusal, an empty or non-address answer, or a non-SOAP reply stops the connection with one
 * message. Other names, and a service missing its host or words, pass through untouched and reach
 * no service. The fixture records every parsed call and every account passed to the resolver's
 * other lookup.
 */
#include "common/IniFile.h"
#include "common/ipservice/LegacyAddressService.h"
#include "common/ipservice/ServerAddressResolver.h"

#include "testsupport/FakeHttpServer.h"
#include "testsupport/RecordingMessageSink.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// One call as the fake service read it from the SOAP envelope.
struct SoapCall {
    QString operation;
    QString account;
};

// Only elements in the service's namespace count, so soap:Envelope and soap:Body are skipped. The
// account element fills account, and any other element in that namespace, the operation wrapper,
// becomes the operation.
SoapCall readCall(const QByteArray &envelope, const QString &serviceNamespace)
{
    SoapCall call;
    QXmlStreamReader reader(envelope);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != serviceNamespace)
            continue;
        if (reader.name() == u"account")
            call.account = reader.readElementText();
        else
            call.operation = reader.name().toString();
    }
    return call;
}

QByteArray soapAnswer(const QString &serviceNamespace, const QString &operation, const QString &text)
{
    // Escaping the text keeps an answer containing <, & or > from breaking the XML the client has
    // to parse.
    const QString escaped = text.toHtmlEscaped();
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                           "<%1Response xmlns=\"%2\"><%1Result>%3</%1Result></%1Response>"
                           "</soap:Body></soap:Envelope>")
                .arg(operation, serviceNamespace, escaped))
        .toUtf8();
}

// The older SOAP service on this machine, answering GetAccountName and ReadIP from a table of
// accounts, and the resolver that Depotrix builds from Default.ini.
class LegacyAddressLookupTest : public ::testing::Test {
protected:
    LegacyAddressLookupTest() : settings(folder.filePath(QStringLiteral("Default.ini")))
    {
        // Drops the scheme so LegacyHost holds only host and port.
        host = server.baseUrl().mid(QStringLiteral("http://").size());
        settings.writeString(QStringLiteral("IPService"), QStringLiteral("LegacyHost"), host);
        // Mixed case and stray spaces check that the words are split on commas, trimmed and
        // matched without regard to case, so "Shop.LightHouse.com" matches "Lighthouse".
        settings.writeString(QStringLiteral("IPService"), QStringLiteral("LegacyDomainWords"),
                             QStringLiteral("beacon, Lighthouse ,signal"));
    }

    FakeHttpResponse answer(const FakeHttpRequest &request)
    {
        const QString ns = QStringLiteral("http://") + host + u'/';
        const SoapCall call = readCall(request.body, ns);
        calls.append(call);
        // A request with the wrong method, path, quoted SOAPAction or content type gets 400. This
        // fails the resolve, so a malformed request shows up in the test.
        if (request.method != u"POST" || request.path != u"/WebService/BeaconryWebService.asmx"
            || request.header("soapaction") != '"' + (ns + call.operation).toUtf8() + '"'
            || !request.header("content-type").startsWith("text/xml; charset=utf-8"))
            return FakeHttpResponse::error(400);
        if (call.operation == u"GetAccountName")
            return {200,
                    soapAnswer(ns, call.operation, accountChecks.value(call.account, QStringLiteral("好帐号"))),
                    {},
                    false};
        if (call.operation == u"ReadIP")
            return {200, soapAnswer(ns, call.operation, addresses.value(call.account)), {}, false};
        return FakeHttpResponse::error(500);
    }

    // Resolves as Depotrix does; true when the connection must not be attempted.
    bool resolve(QString &name)
    {
        const LegacyAddressService legacy = LegacyAddressService::configured(settings);
        const ServerAddressResolver resolver(
            [this](const QString &account) {
                ashxAsked << account;
                return QString();
            },
            sink, &legacy);
        return resolver.resolve(name);
    }

    QTemporaryDir folder;
    IniFile settings;
    FakeHttpServer server{[this](const FakeHttpRequest &request) { return answer(request); }};
    QString host;
    QHash<QString, QString> accountChecks;
    QHash<QString, QString> addresses;
    QList<SoapCall> calls;
    QStringList ashxAsked;
    RecordingMessageSink sink;
};

TEST_F(LegacyAddressLookupTest, ANamedAccountBecomesTheAddressTheServiceReads)
{
    ASSERT_TRUE(server.isListening());
    addresses[QStringLiteral("shop.lighthouse.com")] = QStringLiteral("198.51.100.4");
    // The name is trimmed and lower-cased before it is sent (see calls[0].account). ",1433" is
    // split off and then put back after the address.
    QString name = QStringLiteral("  Shop.LightHouse.com,1433 ");
    EXPECT_FALSE(resolve(name)) << sink.lastText().toStdString();
    EXPECT_EQ(name, QStringLiteral("198.51.100.4,1433"));
    EXPECT_TRUE(sink.messages.isEmpty());
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].operation, QStringLiteral("GetAccountName"));
    EXPECT_EQ(calls[0].account, QStringLiteral("shop.lighthouse.com"));
    EXPECT_EQ(calls[1].operation, QStringLiteral("ReadIP"));
    EXPECT_TRUE(ashxAsked.isEmpty());
}

TEST_F(LegacyAddressLookupTest, EveryFailureStopsTheConnectionWithItsMessage)
{
    // The account holds <, & and >, so it arrives whole only if the client escapes it inside the
    // envelope.
    const QString account = QStringLiteral("a<&>b.beacon.com");
    const struct {
        const char *name;
        QString check;   // GetAccountName's answer
        QString address; // ReadIP's answer
        QString message;
        // Counts the requests that reach the service: a refusal stops after GetAccountName, giving
        // 1, and the rest go on to ReadIP, giving 2.
        int calls;
    } cases[] = {
        {"refused", QStringLiteral("error|帐号已停用|请联系"), QStringLiteral("1.2.3.4"),
         QStringLiteral("帐号已停用|请联系!"), 1},
        {"nothing published", QStringLiteral("ok"), QString(), QStringLiteral("读取服务器IP失败！"), 2},
        {"no address", QStringLiteral("ok"), QStringLiteral("evil.example.com"), QStringLiteral("读取服务器IP失败！"),
         2},
        // Without a bar the answer is no refusal.
        {"error alone", QStringLiteral("error"), QStringLiteral("1.2.3.4"), QString(), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A check of the form error|text is a refusal that shows the text after the first bar with
        // "!" added. An empty or non-numeric ReadIP answer gives the read-failure message instead.
        accountChecks[account] = c.check;
        addresses[account] = c.address;
        calls.clear();
        sink.messages.clear();
        QString name = account;
        EXPECT_EQ(resolve(name), !c.message.isEmpty());
        EXPECT_EQ(calls.size(), c.calls);
        // The account travels whole inside the envelope.
        ASSERT_FALSE(calls.isEmpty());
        EXPECT_EQ(calls[0].account, account);
        if (c.message.isEmpty()) {
            EXPECT_EQ(name, QStringLiteral("1.2.3.4"));
            EXPECT_TRUE(sink.messages.isEmpty());
            continue;
        }
        // On any failure the typed name is left as it was.
        EXPECT_EQ(name, account);
        ASSERT_EQ(sink.messages.size(), 1);
        EXPECT_EQ(sink.lastText(), c.message);
        EXPECT_EQ(sink.messages[0].caption, QStringLiteral("提示："));
    }
}

TEST_F(LegacyAddressLookupTest, AServiceThatAnswersNoSoapFailsWithTheReadMessage)
{
    // An HTTP error, HTML, a SOAP fault and 20000 characters of junk must each end in the same
    // read-failure message, with the name unchanged.
    const QList<FakeHttpResponse> replies = {
        FakeHttpResponse::error(500),
        FakeHttpResponse::text(QStringLiteral("<html>not soap</html>")),
        FakeHttpResponse::text(
            QStringLiteral("<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/"
                           "soap/envelope/\"><soap:Body><soap:Fault><faultstring>x</faultstring>"
                           "</soap:Fault></soap:Body></soap:Envelope>")),
        FakeHttpResponse::text(QString(20000, u'x')),
    };
    for (const FakeHttpResponse &reply : replies) {
        server.setHandler([&](const FakeHttpRequest &) { return reply; });
        sink.messages.clear();
        QString name = QStringLiteral("shop.signal.com");
        EXPECT_TRUE(resolve(name));
        EXPECT_EQ(name, QStringLiteral("shop.signal.com"));
        EXPECT_EQ(sink.lastText(), QStringLiteral("读取服务器IP失败！"));
    }
    server.setHandler([&](const FakeHttpRequest &) { return FakeHttpResponse::never(); });
    // A service that never answers ends at the time limit.
    const QString name = QStringLiteral("shop.signal.com");
    // A service built directly with a 300 ms limit reports silence by throwing std::runtime_error
    // from readIP, not through the sink.
    const LegacyAddressService quick(host, {QStringLiteral("signal")}, 300);
    EXPECT_THROW(quick.readIP(name), std::runtime_error);
}

TEST_F(LegacyAddressLookupTest, OtherNamesAndAnUnsetServicePassUnchanged)
{
    // "beacon.com.lan" holds a configured word yet passes, so a match needs more than the word
    // appearing anywhere. A numeric address with a port and a bare host name also pass.
    for (const char *typed : {"shop.example.com", "beacon.com.lan", "192.168.0.10,1433", "db-server"}) {
        QString name = QString::fromUtf8(typed);
        EXPECT_FALSE(resolve(name)) << typed;
        EXPECT_EQ(name, QString::fromUtf8(typed));
    }
    // Empty settings (the default) leave every ".com" name alone.
    for (const QString &key : {QStringLiteral("LegacyHost"), QStringLiteral("LegacyDomainWords")}) {
        // Each fresh file sets only one of LegacyHost and LegacyDomainWords, so handles must be
        // false when either one is missing.
        IniFile fresh(folder.filePath(key + QStringLiteral(".ini")));
        fresh.writeString(QStringLiteral("IPService"),
                          key == u"LegacyHost" ? QStringLiteral("LegacyDomainWords") : QStringLiteral("LegacyHost"),
                          key == u"LegacyHost" ? QStringLiteral("beacon") : host);
        EXPECT_FALSE(LegacyAddressService::configured(fresh).handles(QStringLiteral("shop.beacon.com")))
            << key.toStdString();
    }
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(sink.messages.isEmpty());
}

} // namespace
