/*
 * Publishes the machine's internet address to the service while running. check asks for the
 * address and, when it differs from the last one published, confirms the account and then sends
 * the address with the stored password. startService runs a check at once, and a timer then
 * repeats it every interval minutes; stopService asks the user first. toggle and applySettings
 * switch m_running through these two, and each of them ends in changed() so the window can show
 * serviceState, the address and the timestamped status line.
 */
#include "beaconry/PublishingService.h"

#include "beaconry/BeaconryTitle.h"

#include "common/ipservice/IpServiceClient.h"
#include "common/MessageSink.h"

#include <QScopeGuard>

PublishingService::PublishingService(const IpServiceClient &client, MessageSink &messages, QObject *parent)
    : QObject(parent), m_client(client), m_messages(messages)
{
    connect(&m_timer, &QTimer::timeout, this, &PublishingService::check);
}

QString PublishingService::serviceState() const
{
    return m_running ? QStringLiteral("服务已启动") : QStringLiteral("服务已停止");
}

bool PublishingService::startService(bool byUser)
{
    // An automatic start without an account asks for the window instead of warning.
    if (m_settings.account.isEmpty()) {
        if (byUser)
            m_messages.warn(QStringLiteral("请在[选项]中设置[") + BeaconryTitle::title() + QStringLiteral("帐户]!"));
        else
            emit windowNeeded();
        return false;
    }
    // Forgetting the last address makes the first check publish even an unchanged address.
    m_lastPublishedIP.clear();
    m_running = true;
    check();
    if (!m_running) // the first check failed and the user chose to stop
        return false;
    // An interval of 0 keeps only the check at start; a zero-interval timer would fire without pause.
    if (m_settings.interval > 0) {
        // Minutes to milliseconds: 5 gives 300000.
        m_timer.start(m_settings.interval * 60000);
    }
    return true;
}

bool PublishingService::stopService()
{
    // Refusing keeps the service and its timer running.
    if (!m_messages.confirm(QStringLiteral("停止服务后，服务器IP将不能被客户端访问!\n\n您确信要停止吗？")))
        return false;
    m_timer.stop();
    return true;
}

void PublishingService::toggle(bool byUser)
{
    m_address.clear();
    if (m_running) {
        if (stopService())
            m_running = false;
    } else {
        m_running = startService(byUser);
    }
    emit changed();
}

void PublishingService::applySettings(const BeaconrySettings &settings)
{
    const bool wasRunning = m_running;
    m_timer.stop();
    m_publishStatus.clear();
    m_settings = settings;
    // A running service is restarted as an automatic start, with the new interval and account.
    if (wasRunning) {
        m_running = false;
        m_running = startService(false);
    }
    emit changed();
}

void PublishingService::check()
{
    // A check reached again while one is still in progress, through the stop question or a timer
    // tick, returns at once; the guard clears the flag on every way out.
    if (m_busy)
        return;
    m_busy = true;
    const auto done = qScopeGuard([this] { m_busy = false; });

    QString message;
    QString address;
    bool offerStop = false;
    if (m_settings.account.isEmpty()) {
        message = QStringLiteral("请在[选项]中设置[帐号]!");
    } else {
        address = m_client.queryInternetIP();
        if (address.isEmpty()) {
            m_lastPublishedIP.clear();
            message = QStringLiteral("没有获取到本机互联网IP！");
        } else if (address != m_lastPublishedIP) {
            const ServiceReply account = m_client.queryAccountName(m_settings.account);
            // Code 0 here means the account was refused: its message is shown, the name is cleared
            // and stopping is offered.
            if (account.code == 0) {
                message = QStringLiteral("检测到") + BeaconryTitle::shortTitle() + account.message
                          + QStringLiteral("！");
                m_settings.accountName.clear();
                offerStop = true;
            } else {
                m_settings.accountName = account.data;
                const ServiceReply published = m_client.publishInternetIP(m_settings.account, m_settings.password,
                                                                          address);
                // Only a nonzero code counts as success, and only then is the address remembered,
                // so a failure is retried on the next check.
                if (published.code != 0) {
                    message = QStringLiteral("更新IP成功！");
                    m_lastPublishedIP = address;
                } else {
                    message = QStringLiteral("更新IP失败,原因[") + published.message + QStringLiteral("]！");
                    offerStop = true;
                }
            }
        }
    }
    m_address = address;
    if (!message.isEmpty())
        m_publishStatus = m_now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u' ' + message;
    emit changed();
    // Asked while still marked busy, so ticks during the question are ignored.
    if (offerStop && m_running)
        toggle(false);
    // Set again because toggle clears m_address.
    m_address = address;
    emit changed();
}
