#pragma once

#include "beaconry/BeaconrySettings.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>

class IpServiceClient;
class MessageSink;

// The address publishing loop: asks the IP service for this host's public address once at start and
// then every Interval minutes, and publishes it under the service account when it changed. The
// window only shows what this object holds (state, last message, address) and forwards clicks.
class PublishingService : public QObject {
    Q_OBJECT
public:
    PublishingService(const IpServiceClient &client, MessageSink &messages, QObject *parent = nullptr);

    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    void setSettings(const BeaconrySettings &settings) { m_settings = settings; }
    const BeaconrySettings &settings() const { return m_settings; }

    bool isRunning() const { return m_running; }
    // Start when stopped, stop (after asking) when running; byUser is a click, not the program.
    void toggle(bool byUser);
    // The options were confirmed: the loop restarts with them when it ran, and publishes again.
    void applySettings(const BeaconrySettings &settings);
    // One publishing check (the timer's tick); ignored while a check is under way.
    void check();

    QString serviceState() const;
    const QString &publishStatus() const { return m_publishStatus; }
    const QString &address() const { return m_address; }
    const QString &lastPublishedIP() const { return m_lastPublishedIP; }
    const QTimer &timer() const { return m_timer; }
    bool isChecking() const { return m_busy; }

signals:
    void changed();
    // Started without an account: the user has to see the window to set one.
    void windowNeeded();

private:
    bool startService(bool byUser);
    bool stopService();

    const IpServiceClient &m_client;
    MessageSink &m_messages;
    std::function<QDateTime()> m_now = [] { return QDateTime::currentDateTime(); };
    BeaconrySettings m_settings;
    QTimer m_timer;
    bool m_running = false;
    bool m_busy = false;
    QString m_lastPublishedIP;
    QString m_publishStatus;
    QString m_address;
};
