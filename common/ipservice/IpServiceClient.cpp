/*
 * Talks to the IP service over HTTP: serviceUrl builds a GET address under the base URL with every
 * parameter percent-encoded, httpGetText fetches it through exchange under the client's time limit
 * and maxReplyBytes, and callServiceString or callServiceAction turn the body into plain text or a
 * ServiceReply. exchange runs its own event loop, so each call blocks until the reply ends, fails,
 * passes its size cap or meets its deadline. No call here throws on failure: text calls give an
 * empty string, action calls give code 0 with a message. Only queryInternetIP checks that its
 * answer is an address.
 */
#include "common/ipservice/IpServiceClient.h"

#include "common/IniFile.h"
#include "common/ipservice/AddressText.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

#include <optional>

namespace {

const char *const userAgent = "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Win64; x64; Trident/5.0)";

// Reads the reply body into result, or says why it cannot.
QString readActionReply(const QString &body, ServiceReply &result)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return QStringLiteral("服务返回的不是有效的JSON：%1").arg(parseError.errorString());
    if (!document.isObject())
        return QStringLiteral("服务返回的不是JSON对象");
    const QJsonObject object = document.object();
    const QJsonValue code = object.value(QLatin1String("code"));
    const QJsonValue data = object.value(QLatin1String("data"));
    const QJsonValue message = object.value(QLatin1String("message"));
    // code may come as a JSON number or as a numeric string; 1 and "1" both give 1.
    if (!code.isDouble() && !code.isString())
        return QStringLiteral("服务返回缺少成员[code]");
    if (!data.isString() && !data.isNull() && !data.isDouble())
        return QStringLiteral("服务返回缺少成员[data]");
    if (!message.isString() && !message.isNull())
        return QStringLiteral("服务返回缺少成员[message]");
    bool numeric = true;
    // Only the string form is checked for being a number: "abc" clears numeric and the reply is
    // refused.
    const int codeValue = code.isDouble() ? code.toInt() : code.toString().toInt(&numeric);
    if (!numeric)
        return QStringLiteral("服务返回的[code]不是整数");
    // result is written only after every member passed, so a refused body leaves it untouched.
    result.code = codeValue;
    // A numeric data such as 42 becomes "42"; a null data gives an empty string.
    result.data = data.isDouble() ? QString::number(data.toDouble()) : data.toString();
    result.message = message.toString();
    return {};
}

} // namespace

namespace {

// One exchange: a GET, or a POST of `postBody` when one is given.
HttpGetResult exchange(QNetworkRequest request, const std::optional<QByteArray> &postBody, int timeoutMs,
                       qint64 maxBytes, bool followRedirects)
{
    // A manager per call, and the reply deleted before return, so nothing of the exchange outlives
    // it.
    QNetworkAccessManager manager;
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(userAgent));
    // Left unfollowed, a 3xx reply finishes as it is and is refused further down.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, followRedirects
                                                                       ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                                       : QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = postBody ? manager.post(request, *postBody) : manager.get(request);
    // The network thread stops reading once this much waits unread, so a flood never piles up here.
    reply->setReadBufferSize(qBound(qint64(4096), maxBytes + 1, qint64(1) << 20));

    HttpGetResult result;
    // Set by either size check; once set, take ignores further data and the result becomes the
    // size error.
    bool tooLarge = false;
    QElapsedTimer clock;
    clock.start();
    // The body is taken as it comes and the reply dropped once it passes the cap. The clock is read
    // here as well as by the deadline, whose timer a fast stream of data can hold back.
    const auto take = [&] {
        if (tooLarge)
            return;
        const QByteArray chunk = reply->readAll();
        // With maxBytes 65536, 60000 bytes held and a 10000-byte chunk, 70000 passes the cap, so
        // the chunk is dropped and the reply aborted.
        if (result.body.size() + chunk.size() > maxBytes) {
            tooLarge = true;
            reply->abort();
            return;
        }
        result.body += chunk;
        if (clock.hasExpired(timeoutMs))
            reply->abort();
    };
    // A declared Content-Length above the cap ends the reply before any body is read.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, take);

    // The transfer time-out restarts with every byte; this one bounds the whole call.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    // A reply already finished skips the loop; otherwise the finished signal quits it, and user
    // input stays queued meanwhile.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Bytes that came after the last readyRead are taken here, but only from a reply without
    // error.
    if (reply->error() == QNetworkReply::NoError)
        take();

    // 0 when no HTTP status was received.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (tooLarge) {
        result.errorText = QStringLiteral("回复超过%1字节").arg(maxBytes);
    } else if (reply->error() != QNetworkReply::NoError) {
        // Both time limits end the reply as cancelled; nothing else here cancels it.
        result.timedOut = reply->error() == QNetworkReply::OperationCanceledError
                          || reply->error() == QNetworkReply::TimeoutError;
        result.errorText = reply->errorString();
    } else if (!followRedirects && status >= 300 && status < 400) {
        // A redirect left unfollowed: its body is not what was asked for.
        result.errorText = QStringLiteral("HTTP %1").arg(status);
    } else {
        result.ok = true;
    }
    // A failed result never carries a partial body.
    if (!result.ok)
        result.body.clear();
    // Deleted while the manager still lives, before both leave scope.
    delete reply;
    return result;
}

} // namespace

HttpGetResult httpGetBytes(const QUrl &url, int timeoutMs, qint64 maxBytes, bool followRedirects)
{
    return exchange(QNetworkRequest(url), std::nullopt, timeoutMs, maxBytes, followRedirects);
}

// A post never follows redirects, so a 3xx answer comes back as an "HTTP 3xx" error.
HttpGetResult httpPostBytes(const QUrl &url, const QByteArray &body, const HttpHeaders &headers, int timeoutMs,
                            qint64 maxBytes)
{
    QNetworkRequest request(url);
    // setRawHeader replaces a header of the same name, so a repeated name keeps its last value.
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    return exchange(request, body, timeoutMs, maxBytes, false);
}

namespace {

// The service's text; any failure (no connection, an error status, the time limit) gives the empty text.
QString httpGetText(const QUrl &url, int timeoutMs)
{
    // Every text call is capped at maxReplyBytes; a larger answer counts as a failure.
    const HttpGetResult result = httpGetBytes(url, timeoutMs, IpServiceClient::maxReplyBytes);
    return result.ok ? QString::fromUtf8(result.body) : QString();
}

} // namespace

QString IpServiceClient::defaultBeaconryUrl()
{
    return QStringLiteral("https://beaconry.depotrix.example");
}

QString IpServiceClient::defaultDepotrixUrl()
{
    return QStringLiteral("https://depotrix.depotrix.example");
}

QString IpServiceClient::configuredUrl(const IniFile &settings, const QString &program)
{
    // "Depotrix" in any letter case gets its own default; every other program name gets
    // Beaconry's.
    const QString fallback = program.compare(QLatin1String("Depotrix"), Qt::CaseInsensitive) == 0
                                 ? defaultDepotrixUrl()
                                 : defaultBeaconryUrl();
    const QString url = settings.readString(QStringLiteral("IPService"), program).trimmed();
    // A setting that is blank after trimming counts as absent.
    return url.isEmpty() ? fallback : url;
}

IpServiceClient::IpServiceClient(QString baseUrl, int timeoutMs)
    : m_baseUrl(std::move(baseUrl)), m_timeoutMs(timeoutMs > 0 ? timeoutMs : defaultTimeoutMs)
{
    while (m_baseUrl.endsWith(u'/'))
        m_baseUrl.chop(1);
    // A bare host name, as older settings held it, still reaches the service.
    if (!m_baseUrl.isEmpty() && !m_baseUrl.contains(QLatin1String("://")))
        m_baseUrl.prepend(QStringLiteral("https://"));
}

QUrl IpServiceClient::serviceUrl(const QString &method, const QString &action, const ServiceParams &params) const
{
    // The service path follows the trimmed base, so a base with its own path keeps it.
    QUrl url(m_baseUrl + QStringLiteral("/Ashx/BeaconryService.ashx"));
    QUrlQuery query;
    auto add = [&query](const QString &key, const QString &value) {
        // Fully encoded, so "&", "=", "+" and blanks inside a value stay inside it.
        query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(key)),
                           QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    // method and action always come first in the query, before the caller's params.
    add(QStringLiteral("method"), method);
    add(QStringLiteral("action"), action);
    for (const auto &[key, value] : params)
        add(key, value);
    // The query is already fully encoded, so it is set as it is rather than encoded a second time.
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

QString IpServiceClient::callIpService(const QString &method, const QString &action, const ServiceParams &params) const
{
    return httpGetText(serviceUrl(method, action, params), m_timeoutMs);
}

QString IpServiceClient::callServiceString(const QString &action, const ServiceParams &params) const
{
    return callIpService(QStringLiteral("GetString"), action, params);
}

void IpServiceClient::callServiceAction(const QString &action, const ServiceParams &params, ServiceReply &result) const
{
    const QString body = callIpService(QStringLiteral("DoAction"), action, params);
    // An empty body, from a failure or from an empty answer alike, is told as no network with code
    // 0.
    if (body.isEmpty()) {
        result.code = 0;
        result.message = QStringLiteral("网络不通");
        return;
    }
    const QString problem = readActionReply(body, result);
    // A malformed body also gives code 0, with the reason as the message.
    if (!problem.isEmpty()) {
        result.code = 0;
        result.message = problem;
    }
}

QString IpServiceClient::queryInternetIP() const
{
    // Trimmed first, so a trailing newline does not fail the address check.
    const QString answer = callServiceString(QStringLiteral("GetUserInternetIP")).trimmed();
    return isIpAddressText(answer) ? answer : QString();
}

ServiceReply IpServiceClient::queryAccountName(const QString &account) const
{
    // A fresh reply for each call, so members the call leaves unset keep their defaults.
    ServiceReply result;
    callServiceAction(QStringLiteral("GetUserName"), {{QStringLiteral("userId"), account}}, result);
    return result;
}

ServiceReply IpServiceClient::publishInternetIP(const QString &account, const QString &password,
                                                const QString &ip) const
{
    ServiceReply result;
    // The password travels as a query parameter of the GET address, percent-encoded like every
    // value.
    callServiceAction(
        QStringLiteral("WriteUserInternetIP"),
        {{QStringLiteral("userId"), account}, {QStringLiteral("password"), password}, {QStringLiteral("ip"), ip}},
        result);
    return result;
}

ServiceReply IpServiceClient::changeAccountPassword(const QString &account, const QString &oldPassword,
                                                    const QString &newPassword) const
{
    ServiceReply result;
    callServiceAction(QStringLiteral("ChangeUserPassword"),
                      {{QStringLiteral("userId"), account},
                       {QStringLiteral("oldPassword"), oldPassword},
                       {QStringLiteral("newPassword"), newPassword}},
                      result);
    return result;
}

QString IpServiceClient::serverInternetIP(const QString &account) const
{
    // Unlike queryInternetIP, the answer is only trimmed, not checked as an address, and is empty
    // on any failure.
    return callServiceString(QStringLiteral("GetServerInternetIP"), {{QStringLiteral("userId"), account}}).trimmed();
}
