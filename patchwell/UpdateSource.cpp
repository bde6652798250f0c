/*
 * Checks an update address and builds the addresses of files published beside it.
 */
#include "patchwell/UpdateSource.h"

#include <QHostAddress>

QString updateSourceProblem(const QUrl &source)
{
    const QString scheme = source.scheme().toLower();
    if (!source.isValid() || source.host().isEmpty()
        || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return QStringLiteral("升级地址[%1]不是有效的 https:// 地址。").arg(source.toString());
    if (scheme == QLatin1String("http")) {
        // QHostAddress parses only literal addresses, so a host name such as localhost gives a
        // null address and is refused.
        const QHostAddress host(source.host());
        if (host.isNull() || !host.isLoopback())
            return QStringLiteral("升级地址[%1]未加密，只接受 https:// 开头的升级地址。").arg(source.toString());
    }
    return {};
}

QUrl updateFileUrl(const QUrl &source, const QString &fileName)
{
    // Trailing slashes are dropped first, so a source path of /upd// with manifest.json becomes
    // /upd/manifest.json. The source's query is kept.
    QString path = source.path(QUrl::FullyDecoded);
    while (path.endsWith(u'/'))
        path.chop(1);
    QUrl url = source;
    url.setPath(path + u'/' + fileName, QUrl::DecodedMode);
    url.setFragment({});
    return url;
}
