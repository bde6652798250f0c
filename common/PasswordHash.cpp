/*
 * Produces and checks the marked PBKDF2 text form. hashPassword draws a fresh salt and uses the
 * current iteration count. checkPassword reads the count and salt back out of the stored text, so
 * hashes made under any earlier count still verify. Both read the count from one atomic, which
 * setPasswordHashIterations keeps within bounds.
 */
#include "common/PasswordHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <atomic>

namespace {

const QString kMarker = QStringLiteral("$pbkdf2-sha256$");
constexpr int kKeyLength = 32;
constexpr int kMostIterations = 10'000'000;

std::atomic<int> g_iterations = kPasswordHashIterations;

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

int passwordHashIterations()
{
    return g_iterations.load();
}

void setPasswordHashIterations(int iterations)
{
    g_iterations.store(qBound(1, iterations, kMostIterations));
}

QString hashPassword(const QString &plain)
{
    const int iterations = g_iterations.load();
    QByteArray salt(16, Qt::Uninitialized);
    // Sixteen random bytes, written as four 32-bit words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    return kMarker + QString::number(iterations) + u'$' + QString::fromLatin1(salt.toBase64()) + u'$'
           + QString::fromLatin1(derive(plain, salt, iterations).toBase64());
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(kMarker);
}

PasswordCheck checkPassword(const QString &stored, const QString &typed)
{
    if (!isPasswordHash(stored)) {
        const bool matches = sameBytes(stored.toUtf8(), typed.toUtf8());
        // A value without the marker is a plain password: it is compared directly, and a match
        // always asks for an upgrade.
        return {matches, matches};
    }
    const QStringList parts = stored.mid(kMarker.size()).split(u'$');
    // Anything malformed, including a bad count below, matches nothing and asks for no upgrade.
    if (parts.size() != 3)
        return {};
    bool ok = false;
    const int iterations = parts[0].toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMostIterations)
        return {};
    const QByteArray salt = QByteArray::fromBase64(parts[1].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[2].toLatin1());
    const bool matches = sameBytes(derive(typed, salt, iterations), expected);
    // The count in the stored text decides the derivation; only a count below the current one
    // marks a match for re-hashing.
    return {matches, matches && iterations < g_iterations.load()};
}
