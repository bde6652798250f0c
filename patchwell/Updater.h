#pragma once

#include "common/ipservice/IpServiceClient.h"

#include <QString>
#include <QUrl>

#include <functional>

class IniFile;
class MessageSink;

struct UpdateLimits {
    int manifestTimeoutMs = 30000;
    int fileTimeoutMs = 300000; // bounds the whole download, which may be a large package
    qint64 manifestMaxBytes = 65536;
};

// Fetches the update named by the source's manifest.json, checks its SHA-256 against the manifest
// and only then saves it into <program folder>/update for the user to install with the system's
// package tools. What it downloads is never run or unpacked, and nothing is saved unless it
// matched. Every outcome is told to the user through the message sink.
class Updater {
public:
    using Fetch = std::function<HttpGetResult(const QUrl &url, int timeoutMs, qint64 maxBytes, bool followRedirects)>;
    Updater(const IniFile &settings, QString programFolder, MessageSink &messages, Fetch fetch,
            UpdateLimits limits = {});

    // The path of the saved update, or empty when there was none or anything failed.
    QString run();

private:
    // The body, or an empty result after telling the user why there is none.
    HttpGetResult fetch(const QUrl &url, int timeoutMs, qint64 maxBytes, const QString &what);
    void fail(const QString &reason);

    const IniFile &m_settings;
    QString m_programFolder;
    MessageSink &m_messages;
    Fetch m_fetch;
    UpdateLimits m_limits;
    bool m_followRedirects = false;
};
