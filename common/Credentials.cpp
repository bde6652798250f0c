/*
 * Hashes and reversibly scrambles password texts; both are pure functions of their arguments.
 */
#include "common/Credentials.h"

#include <QCryptographicHash>

QString md5HexUpper(const QString &text, const QString &mode)
{
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
    return mode == QLatin1String("Q") ? u'\'' + digest + u'\'' : digest;
}

QString scramblePassword(const QString &text, int mode)
{
    if (mode != 0 && mode != 1)
        return {};
    QString result = text;
    // Example: "ab" becomes 'a'^1 and 'b'^2, both 0x60, giving "``"; scrambling that again gives
    // "ab".
    for (qsizetype i = 0; i < result.size(); ++i)
        result[i] = QChar(char16_t(result[i].unicode() ^ char16_t(i + 1)));
    return result;
}
