/*
 * A minimal HTTP/1.1 server that listens on a system-chosen port and is driven by Qt signals. Each
 * socket's bytes are gathered until the header block and the announced body are complete. They are
 * then parsed into a FakeHttpRequest, recorded in requests and handed to the current handler. The
 * handler's FakeHttpResponse selects one of three outcomes: a normal reply followed by closing, no
 * reply at all, or an endless stream. setHandler can swap the handler between runs without
 * restarting the server or changing its port.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <functional>

// A small HTTP/1.1 server on 127.0.0.1 only, run inside a test on the test's own event loop.
// Query values are decoded the way web servers do ("+" is a blank, then percent-decoding).
struct FakeHttpRequest {
    QString method;
    QString path;
    // The text after the first '?', left undecoded.
    QByteArray rawQuery;
    QList<QPair<QString, QString>> query;
    QByteArray userAgent;
    QList<QPair<QByteArray, QByteArray>> headers; // names in lower case
    QByteArray body;                              // as long as Content-Length says

    // The argument is lowered and stored names are already lower case, so the lookup ignores case.
    // The first match wins and a missing header gives an empty array.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[n, v] : headers)
            if (n == name.toLower())
                return v;
        return {};
    }

    // The first value for key, or an empty string. Keys are compared exactly after decoding.
    QString value(const QString &key) const
    {
        for (const auto &[k, v] : query)
            if (k == key)
                return v;
        return {};
    }
    // Counts repeats of key, which value cannot reveal since it stops at the first.
    int count(const QString &key) const
    {
        int n = 0;
        for (const auto &pair : query)
            n += pair.first == key ? 1 : 0;
        return n;
    }
};

struct FakeHttpResponse {
    int status = 200;
    QByteArray body;
    QByteArray location; // for redirects
    bool silent = false; // never answer (a dead service)
    bool flood = false;  // a body without announced length that never ends (a hostile service)

    static FakeHttpResponse text(const QString &body) { return {200, body.toUtf8(), {}, false}; }
    static FakeHttpResponse error(int status) { return {status, {}, {}, false}; }
    static FakeHttpResponse redirect(int status, const QByteArray &location) { return {status, {}, location, false}; }
    // Status 0 is never sent, because a silent response returns before anything is written.
    static FakeHttpResponse never() { return {0, {}, {}, true}; }
    // The fifth aggregate value sets flood.
    static FakeHttpResponse endless() { return {200, {}, {}, false, true}; }
};

class FakeHttpServer {
public:
    using Handler = std::function<FakeHttpResponse(const FakeHttpRequest &)>;

    explicit FakeHttpServer(Handler handler) : m_handler(std::move(handler))
    {
        // Port 0 lets the system pick a free port. A failed listen shows up through isListening,
        // which tests assert first.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One newConnection signal can stand for several connections, so all pending ones are
            // drained. Each socket is the context of its own handler, so the connection goes away
            // with it.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onReadyRead(socket); });
        });
    }

    bool isListening() const { return m_server.isListening(); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    QList<FakeHttpRequest> requests;

private:
    static QString decode(QByteArray part)
    {
        part.replace('+', ' ');
        return QUrl::fromPercentEncoding(part);
    }

    void onReadyRead(QTcpSocket *socket)
    {
        // operator[] creates an empty buffer on first use. Requests can arrive in pieces, so data
        // accumulates here until complete.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        qsizetype length = 0;
        for (const QByteArray &line : lines)
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        // Example: a header block ending at offset 100 with Content-Length 10 needs at least 114
        // bytes (100 + 4 for the blank line + 10).
        if (buffer.size() < end + 4 + length)
            return; // the body is still on its way
        // Splitting on '\n' leaves a trailing '\r', hence the trim. A short request line gives
        // empty parts through value().
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        FakeHttpRequest request;
        request.method = QString::fromLatin1(requestLine.value(0));
        const QByteArray target = requestLine.value(1);
        const qsizetype question = target.indexOf('?');
        // The path is decoded like a query value, so a '+' in it also becomes a blank.
        request.path = decode(question < 0 ? target : target.left(question));
        request.rawQuery = question < 0 ? QByteArray() : target.mid(question + 1);
        // Empty pairs from '&&' or a trailing '&' are skipped. A pair without '=' becomes a key
        // with an empty value.
        for (const QByteArray &pair : request.rawQuery.split('&')) {
            if (pair.isEmpty())
                continue;
            const qsizetype eq = pair.indexOf('=');
            request.query.append(
                {decode(eq < 0 ? pair : pair.left(eq)), eq < 0 ? QString() : decode(pair.mid(eq + 1))});
        }
        for (const QByteArray &line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            // colon > 0 skips lines with no name before the colon.
            if (colon > 0)
                request.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
        }
        request.userAgent = request.header("user-agent");
        request.body = buffer.mid(end + 4, length);
        requests.append(request);
        // Once a request is parsed its buffer is dropped, so any further bytes on this socket
        // start a new request.
        m_buffers.remove(socket);

        // The request is recorded before the handler runs, so tests count it even when no reply
        // follows.
        const FakeHttpResponse response = m_handler(request);
        // Nothing is written and the socket stays open, so the client waits until its own timeout.
        if (response.silent)
            return;
        if (response.flood) {
            // A chunk every few milliseconds, so that no pause ever ends the transfer, until the client
            // hangs up.
            const QByteArray chunk(64 * 1024, 'x');
            // The socket is the timer's parent, so the timer is deleted with it.
            auto *pace = new QTimer(socket);
            QObject::connect(pace, &QTimer::timeout, socket, [socket, chunk] {
                // A chunk is written only once the last one has mostly drained, keeping the send
                // buffer under two chunks. Writing stops once the client has gone.
                if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < chunk.size())
                    socket->write(chunk);
            });
            // The first chunk goes out with the headers. Connection: close and no length mean the
            // body ends only when the connection does.
            socket->write("HTTP/1.1 200 Fake\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n" + chunk);
            // Example: 64 KiB every 20 ms is about 3.3 MB per second.
            pace->start(20);
            return;
        }
        // The reason phrase is Fake whatever the status.
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + " Fake\r\n";
        reply += "Content-Type: text/plain; charset=utf-8\r\n";
        if (!response.location.isEmpty())
            reply += "Location: " + response.location + "\r\n";
        // A length is sent even for an empty body, so the client knows where the reply ends.
        reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n";
        reply += response.body;
        socket->write(reply);
        // Pending data is written before the connection closes.
        socket->disconnectFromHost();
    }

    Handler m_handler;
    QTcpServer m_server;
    // Partial request bytes per socket, removed when a request completes.
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
