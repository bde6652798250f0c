/*
 * Parses and checks the published update manifest. readUpdateManifest reports the first failing
 * field in a fixed order (JSON, version, file, size, sha256) and fills the output only when all of
 * them pass.
 */
#include "patchwell/UpdateManifest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

namespace {

bool isSha256Hex(const QByteArray &text)
{
    if (text.size() != 64)
        return false;
    // Only digits and lower-case a to f qualify. readUpdateManifest lowers the text before calling
    // this, so upper-case hex in the manifest is accepted.
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

} // namespace

bool isPlainFileName(const QString &name)
{
    // Any "..", even inside a name like a..b, is refused.
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

QString readUpdateManifest(const QByteArray &json, UpdateManifest &manifest)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return QStringLiteral("升级清单不是有效的JSON对象。");
    const QJsonObject object = document.object();
    const QString version = object.value(QLatin1String("version")).toString().trimmed();
    // A missing or non-string field reads as an empty string and then fails its own check.
    const QString file = object.value(QLatin1String("file")).toString();
    const QByteArray sha256 = object.value(QLatin1String("sha256")).toString().trimmed().toLatin1().toLower();
    if (version.isEmpty())
        return QStringLiteral("升级清单缺少版本号[version]。");
    if (!isPlainFileName(file))
        return QStringLiteral("升级清单中的文件名[%1]不是单纯的文件名。").arg(file);
    const QJsonValue sizeValue = object.value(QLatin1String("size"));
    const double size = sizeValue.toDouble(-1);
    // The range test runs before the integer test, so the cast to qint64 never sees an
    // out-of-range value. A size of 1.5 casts to 1, differs from itself, and is refused.
    if (!sizeValue.isDouble() || size < 1 || size > double(UpdateManifest::maxFileBytes) || size != qint64(size))
        return QStringLiteral("升级清单中的文件大小[size]不是1到%1之间的整数。").arg(UpdateManifest::maxFileBytes);
    if (!isSha256Hex(sha256))
        return QStringLiteral("升级清单中的校验值[sha256]不是64位十六进制数。");
    manifest = {version, file, qint64(size), sha256};
    return {};
}
