#include "common/ipservice/ServerAddressResolver.h"

#include "common/MessageSink.h"

#include <QHostAddress>

ServerNameParts splitPortSuffix(const QString &serverName)
{
    const qsizetype comma = serverName.indexOf(u',');
    if (comma < 0)
        return {serverName, {}};
    return {serverName.left(comma), serverName.mid(comma)};
}

ServerAddressResolver::ServerAddressResolver(PublishedAddress lookup, MessageSink &messages)
    : m_lookup(std::move(lookup)), m_messages(messages)
{
}

bool ServerAddressResolver::isServiceAccount(const QString &name)
{
    return name.endsWith(QLatin1String(".org"), Qt::CaseInsensitive) || name.endsWith(QLatin1String(".top"), Qt::CaseInsensitive);
}

bool ServerAddressResolver::resolve(QString &serverName) const
{
    serverName = serverName.trimmed();
    const ServerNameParts parts = splitPortSuffix(serverName);
    const QString account = parts.name.trimmed().toLower();
    if (!isServiceAccount(account))
        return false;
    const QString answer = m_lookup ? m_lookup(account).trimmed() : QString();
    // The answer decides where the login and its password go: only a plain address is taken.
    if (answer.isEmpty() || QHostAddress(answer).isNull()) {
        m_messages.show({QStringLiteral("无法从IP服务读取服务器[") + account + QStringLiteral("]的IP地址，请检查网络或稍后再试！"),
                         QStringLiteral("提示："), MsgIcon::Warning, MsgOk, MsgOk});
        return true;
    }
    serverName = answer + parts.portSuffix;
    return false;
}
