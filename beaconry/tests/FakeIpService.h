/*
 * Answers IP service requests from a local HTTP server with handle, which works from the public
 * fields the tests fill and read back. Every request is kept, so tests can count them by action.
 * Address queries answer plain text. Account actions answer a compact JSON object with code, data
 * and message: code 1 on success, 0 for an unknown account or a wrong password.
 */
#pragma once

#include "testsupport/FakeHttpServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

// The operator's IP service as far as Beaconry uses it, on 127.0.0.1 inside the test.
class FakeIpService {
public:
    // The handler captures this, so the object must stay in place while its server runs.
    FakeIpService() : m_server([this](const FakeHttpRequest &request) { return handle(request); }) {}

    QString baseUrl() const { return m_server.baseUrl(); }
    const QList<FakeHttpRequest> &requests() const { return m_server.requests; }
    // Counts recorded requests whose action parameter equals the given text.
    int count(const QString &action) const
    {
        int n = 0;
        for (const FakeHttpRequest &r : m_server.requests)
            n += r.value(QStringLiteral("action")) == action ? 1 : 0;
        return n;
    }

    QString publicAddress;            // empty: the address query answers nothing
    QMap<QString, QString> names;     // account -> display name
    QMap<QString, QString> passwords; // account -> password
    QMap<QString, QString> published; // account -> address
    bool silent = false;              // a dead service: never answers

private:
    static FakeHttpResponse reply(int code, const QString &data, const QString &message)
    {
        const QJsonObject object{
            {QStringLiteral("code"), code}, {QStringLiteral("data"), data}, {QStringLiteral("message"), message}};
        // HTTP status is 200 even for a refusal; the outcome lies only in code.
        return {200, QJsonDocument(object).toJson(QJsonDocument::Compact), {}, false};
    }

    FakeHttpResponse handle(const FakeHttpRequest &request)
    {
        // A silent service never replies, so clients run into their own timeout.
        if (silent)
            return FakeHttpResponse::never();
        const QString action = request.value(QStringLiteral("action"));
        const QString account = request.value(QStringLiteral("userId"));
        // Both address queries come before the account check, so they answer for unknown accounts
        // too.
        if (action == QLatin1String("GetUserInternetIP"))
            return FakeHttpResponse::text(publicAddress);
        if (action == QLatin1String("GetServerInternetIP"))
            return FakeHttpResponse::text(published.value(account));
        if (!names.contains(account))
            return reply(0, {}, QStringLiteral("帐号不存在"));
        if (action == QLatin1String("GetUserName"))
            return reply(1, names.value(account), {});
        if (action == QLatin1String("WriteUserInternetIP")) {
            // The password is compared with the stored one; on a match the published address is
            // replaced.
            if (passwords.value(account) != request.value(QStringLiteral("password")))
                return reply(0, {}, QStringLiteral("密码错误"));
            published[account] = request.value(QStringLiteral("ip"));
            return reply(1, {}, {});
        }
        if (action == QLatin1String("ChangeUserPassword")) {
            if (passwords.value(account) != request.value(QStringLiteral("oldPassword")))
                return reply(0, {}, QStringLiteral("原密码错误"));
            passwords[account] = request.value(QStringLiteral("newPassword"));
            return reply(1, {}, {});
        }
        // Any other action of a known account gets HTTP 404.
        return FakeHttpResponse::error(404);
    }

    FakeHttpServer m_server;
};
