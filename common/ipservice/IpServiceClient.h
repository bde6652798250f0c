#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

class IniFile;

// The reply of an action call: code non-zero means success; message is the service's text or the
// local failure text; data is the answer (the account's display name for an account lookup).
struct ServiceReply {
    int code = 0;
    QString message;
    QString data;
};

using ServiceParams = QList<QPair<QString, QString>>;

// The outcome of one HTTP exchange: ok only for a complete reply with a success status within the size
// cap; otherwise the body is empty, errorText says why and timedOut tells the time limit apart from
// other failures.
struct HttpGetResult {
    bool ok = false;
    bool timedOut = false;
    QByteArray body;
    QString errorText;
};

// One HTTP GET of a body of any kind (files as well as text). It follows redirects (never from https
// down to http) and gives up when the whole transfer passes the time limit, or as soon as the body
// (announced or received) passes maxBytes. Without followRedirects a redirect is a failure, for
// callers that must talk to the address given and no other.
HttpGetResult httpGetBytes(const QUrl &url, int timeoutMs, qint64 maxBytes, bool followRedirects = true);

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;
// One HTTP POST of `body` with the given headers (a SOAP call), under the same limits; a redirect is
// a failure, never followed.
HttpGetResult httpPostBytes(const QUrl &url, const QByteArray &body, const HttpHeaders &headers, int timeoutMs,
                            qint64 maxBytes);

// Client of the operator's IP web service, which tells a caller its public address and keeps one
// published address per service account. Every call blocks the caller (while the event loop keeps
// running) for at most the time limit and never throws.
class IpServiceClient {
public:
    static constexpr int defaultTimeoutMs = 15000;
    // Every answer of the service is an address, a name or a short JSON object.
    static constexpr qint64 maxReplyBytes = 8192;
    // Where each program finds the service when Default.ini names none.
    static QString defaultBeaconryUrl();
    static QString defaultDepotrixUrl();
    // The service address of one program: [IPService] Beaconry or Depotrix in Default.ini.
    static QString configuredUrl(const IniFile &settings, const QString &program);

    explicit IpServiceClient(QString baseUrl, int timeoutMs = defaultTimeoutMs);

    const QString &baseUrl() const { return m_baseUrl; }

    // base + "/Ashx/BeaconryService.ashx?method=..&action=.." + the pairs; every value is
    // percent-encoded, so a value holding "&", "=" or a blank arrives as one value.
    QUrl serviceUrl(const QString &method, const QString &action, const ServiceParams &params = {}) const;

    QString callIpService(const QString &method, const QString &action, const ServiceParams &params) const;
    // "GetString": the body as plain text; empty on any failure.
    QString callServiceString(const QString &action, const ServiceParams &params = {}) const;
    // "DoAction": the body is {"code":int,"data":string,"message":string}. An empty body (no
    // connection, error status, time limit) gives code 0 and "网络不通"; a body that is not such an
    // object gives code 0 and the reason, leaving data as it was.
    void callServiceAction(const QString &action, const ServiceParams &params, ServiceReply &result) const;

    // This machine's public address; empty on any failure, an answer that is no IP address included.
    QString queryInternetIP() const;
    ServiceReply queryAccountName(const QString &account) const;
    ServiceReply publishInternetIP(const QString &account, const QString &password, const QString &ip) const;
    ServiceReply changeAccountPassword(const QString &account, const QString &oldPassword,
                                       const QString &newPassword) const;
    // The address last published for a service account (Depotrix resolves a server name with it).
    QString serverInternetIP(const QString &account) const;

private:
    QString m_baseUrl;
    int m_timeoutMs;
};
