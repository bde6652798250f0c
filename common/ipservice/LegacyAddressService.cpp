/*
 * Sends one SOAP 1.1 operation with one account argument to the older web service and returns the
 * text of that operation's result element. configured reads the host and domain words from the
 * IPService section, and handles decides whether an account name goes to this service at all.
 * getAccountName and readIP both go through call, which checks the endpoint, builds the envelope,
 * posts it with httpPostBytes under the IP client's size cap, and reads the reply with resultText.
 * Every failure ends in refuse, so a caller gets either answer text or std::runtime_error.
 */
#include "common/ipservice/LegacyAddressService.h"

#include "common/IniFile.h"
#include "common/ipservice/IpServiceClient.h"

#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <stdexcept>

namespace {

// Matched both when writing Envelope and Body and when spotting a Fault in a reply.
const QString kSoapEnvelope = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// Every failure in this file ends here; the text reaches the caller as the exception's what(),
// converted to UTF-8.
[[noreturn]] void refuse(const QString &why)
{
    throw std::runtime_error(why.toStdString());
}

QByteArray envelope(const QString &serviceNamespace, const QString &operation, const QString &account)
{
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartDocument();
    writer.writeNamespace(kSoapEnvelope, QStringLiteral("soap"));
    writer.writeStartElement(kSoapEnvelope, QStringLiteral("Envelope"));
    writer.writeStartElement(kSoapEnvelope, QStringLiteral("Body"));
    // Declared before the operation's start element, so it goes on that element and the operation
    // and account elements carry no prefix.
    writer.writeDefaultNamespace(serviceNamespace);
    writer.writeStartElement(serviceNamespace, operation);
    writer.writeTextElement(serviceNamespace, QStringLiteral("account"), account);
    // writeEndDocument closes every element still open (operation, Body, Envelope), so no end
    // elements are written by hand.
    writer.writeEndDocument();
    return xml;
}

// The text of <[operation]Result> in the reply; a fault or anything else is refused.
QString resultText(const QByteArray &reply, const QString &serviceNamespace, const QString &operation)
{
    // For "ReadIP" this looks for ReadIPResult.
    const QString resultName = operation + QStringLiteral("Result");
    QXmlStreamReader reader(reply);
    // Start elements are scanned in document order, and the first Fault in the envelope namespace
    // or result element in the service namespace decides; an element of the right name in another
    // namespace is passed over.
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"Fault" && reader.namespaceUri() == kSoapEnvelope)
            refuse(QStringLiteral("服务返回错误"));
        if (reader.name() == resultName && reader.namespaceUri() == serviceNamespace) {
            // Text only: an element inside the answer is an error, never read into.
            const QString text = reader.readElementText();
            // readElementText by default flags a child element as an error, and breaking here
            // leads to the refusal below.
            if (reader.hasError())
                break;
            return text;
        }
    }
    // Reached at the end of input, on malformed XML, or when no result element was found.
    refuse(QStringLiteral("服务返回的不是有效的SOAP回复"));
}

} // namespace

// Words are trimmed, lower-cased and blank ones dropped, so " Shop , ,Mart " keeps ["shop",
// "mart"] for handles to compare with a lower-case name.
LegacyAddressService::LegacyAddressService(QString host, QStringList domainWords, int timeoutMs)
    : m_host(host.trimmed()), m_timeoutMs(timeoutMs)
{
    for (const QString &word : domainWords)
        if (!word.trimmed().isEmpty())
            m_domainWords << word.trimmed().toLower();
}

// An empty LegacyDomainWords value splits into one empty item, which the constructor drops,
// leaving no word that handles could match.
LegacyAddressService LegacyAddressService::configured(const IniFile &settings)
{
    const QString section = QStringLiteral("IPService");
    return LegacyAddressService(settings.readString(section, QStringLiteral("LegacyHost")),
                                settings.readString(section, QStringLiteral("LegacyDomainWords")).split(u','),
                                IpServiceClient::defaultTimeoutMs);
}

bool LegacyAddressService::handles(const QString &account) const
{
    // Both the ending and the word test are case-sensitive, so the account must already be
    // lower-case, as resolve passes it: with the word "shop", "myshop.com" is handled but
    // "shop.org" and "MyShop.COM" are not.
    if (m_host.isEmpty() || !account.endsWith(QLatin1String(".com")))
        return false;
    for (const QString &word : m_domainWords)
        if (account.contains(word))
            return true;
    return false;
}

QString LegacyAddressService::endpoint() const
{
    // The host is pasted in as it stands, so a "host:port" value also gives the port.
    return QStringLiteral("http://") + m_host + QStringLiteral("/WebService/BeaconryWebService.asmx");
}

QString LegacyAddressService::serviceNamespace() const
{
    return QStringLiteral("http://") + m_host + u'/';
}

QString LegacyAddressService::getAccountName(const QString &account) const
{
    return call(QStringLiteral("GetAccountName"), account);
}

QString LegacyAddressService::readIP(const QString &account) const
{
    return call(QStringLiteral("ReadIP"), account);
}

QString LegacyAddressService::call(const QString &operation, const QString &account) const
{
    // StrictMode makes a host with characters a URL may not hold invalid instead of repairing it;
    // an empty host is refused here before any request is sent.
    const QUrl url(endpoint(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        refuse(QStringLiteral("服务地址[%1]无效").arg(m_host));
    // The SOAPAction value is sent inside double quotes.
    const HttpHeaders headers = {{"Content-Type", "text/xml; charset=utf-8"},
                                 {"SOAPAction", '"' + (serviceNamespace() + operation).toUtf8() + '"'}};
    // httpPostBytes treats a redirect as a failure, and the reply is capped at the IP client's
    // 8192 bytes.
    const HttpGetResult reply = httpPostBytes(url, envelope(serviceNamespace(), operation, account), headers,
                                              m_timeoutMs, IpServiceClient::maxReplyBytes);
    // errorText already tells which failure it was: time limit, error status, size or connection.
    if (!reply.ok)
        refuse(reply.errorText);
    // The namespace is passed again, so a result element in any other namespace counts as no
    // answer.
    return resultText(reply.body, serviceNamespace(), operation);
}
