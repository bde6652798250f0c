#include "PasswordHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString kMarker = QStringLiteral("$pbkdf2-sha256$");
constexpr int kIterations = 20000;
constexpr int kKeyLength = 32;

QByteArray derive(const QString &plain, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, plain.toUtf8(), salt, iterations, kKeyLength);
}

// Compares without stopping at the first difference, so the time taken tells nothing.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QString hashPassword(const QString &plain)
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    return kMarker + QString::number(kIterations) + u'$' + QString::fromLatin1(salt.toBase64()) + u'$' +
           QString::fromLatin1(derive(plain, salt, kIterations).toBase64());
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(kMarker);
}

PasswordCheck checkPassword(const QString &stored, const QString &typed)
{
    if (!isPasswordHash(stored)) {
        const bool matches = sameBytes(stored.toUtf8(), typed.toUtf8());
        return {matches, matches};
    }
    const QStringList parts = stored.mid(kMarker.size()).split(u'$');
    if (parts.size() != 3)
        return {};
    bool ok = false;
    const int iterations = parts[0].toInt(&ok);
    if (!ok || iterations < 1 || iterations > 10'000'000)
        return {};
    const QByteArray salt = QByteArray::fromBase64(parts[1].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[2].toLatin1());
    return {sameBytes(derive(typed, salt, iterations), expected), false};
}
