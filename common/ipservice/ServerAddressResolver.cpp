/*
 * Turns a server name typed by the user into the address to connect to, or decides that no
 * connection may be tried. resolve trims the name, splits off the port suffix and lower-cases the
 * name part. That name goes to the older SOAP service when one is given and takes it; otherwise
 * ".org" and ".top" names go to the published-address lookup, and any other name stays as trimmed.
 * Failures are shown as warnings through the message sink, and a true return tells the caller to
 * stop.
 */
#include "common/ipservice/ServerAddressResolver.h"

#include "common/ipservice/AddressText.h"
#include "common/ipservice/LegacyAddressService.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"

// Only the first comma splits, so "a,1,2" gives "a" and ",1,2"; with no comma the suffix is empty
// and appending it later changes nothing.
ServerNameParts splitPortSuffix(const QString &serverName)
{
    const qsizetype comma = serverName.indexOf(u',');
    if (comma < 0)
        return {serverName, {}};
    return {serverName.left(comma), serverName.mid(comma)};
}

ServerAddressResolver::ServerAddressResolver(PublishedAddress lookup, MessageSink &messages,
                                             const LegacyAddressService *legacy)
    : m_lookup(std::move(lookup)), m_messages(messages), m_legacy(legacy)
{
}

void ServerAddressResolver::warn(const QString &text) const
{
    m_messages.show({text, kNoticeCaption, MsgIcon::Warning, MsgOk, MsgOk});
}

bool ServerAddressResolver::isServiceAccount(const QString &name)
{
    return name.endsWith(QLatin1String(".org"), Qt::CaseInsensitive)
           || name.endsWith(QLatin1String(".top"), Qt::CaseInsensitive);
}

bool ServerAddressResolver::resolve(QString &serverName) const
{
    serverName = serverName.trimmed();
    const ServerNameParts parts = splitPortSuffix(serverName);
    // Only the name part is lower-cased; the port suffix is kept as typed.
    const QString account = parts.name.trimmed().toLower();
    if (m_legacy && m_legacy->handles(account))
        return resolveLegacy(serverName, account, parts.portSuffix);
    if (!isServiceAccount(account))
        return false;
    // Without a lookup function the answer is empty and is handled like an unreachable service.
    const QString answer = m_lookup ? m_lookup(account).trimmed() : QString();
    if (!isIpAddressText(answer)) {
        warn(QStringLiteral("无法从IP服务读取服务器[") + account + QStringLiteral("]的IP地址，请检查网络或稍后再试！"));
        // True here means the user was warned and the connection must not be tried.
        return true;
    }
    // For "Shop.org,5433" with answer X the name becomes X + ",5433".
    serverName = answer + parts.portSuffix;
    return false;
}

bool ServerAddressResolver::resolveLegacy(QString &serverName, const QString &account, const QString &portSuffix) const
{
    try {
        const QString check = m_legacy->getAccountName(account);
        const qsizetype bar = check.indexOf(u'|');
        // getAccountName is asked first; an answer "error|text" is the service refusing the
        // account, shown as "text!" without calling ReadIP.
        if (bar >= 0 && check.left(bar) == u"error") {
            warn(check.mid(bar + 1) + u'!');
            return true;
        }
        const QString answer = m_legacy->readIP(account).trimmed();
        if (isIpAddressText(answer)) {
            serverName = answer + portSuffix;
            return false;
        }
    } catch (const std::exception &) {
        // Told below, as every other failure of the older service.
    }
    // Reached on a ReadIP answer that is no IP address and on an exception from either call.
    warn(QStringLiteral("读取服务器IP失败！"));
    return true;
}
