/*
 * Derives the values PostgreSQL keeps for a SCRAM-SHA-256 login. The password is NFKC-normalised
 * and stretched with PBKDF2-SHA256 into a 32-byte salted key. An HMAC of that key over "Client
 * Key" is hashed once more into StoredKey, and an HMAC over "Server Key" becomes ServerKey.
 */
#include "common/ScramVerifier.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QRandomGenerator>

QString scramSha256Verifier(const QString &password, QByteArray salt, int iterations)
{
    if (salt.isEmpty()) {
        salt.resize(16);
        // A fresh 16-byte salt, filled four 32-bit words at a time.
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    }
    // The server prepares the password with SASLprep; its normalisation is NFKC.
    const QByteArray prepared = password.normalized(QString::NormalizationForm_KC).toUtf8();
    const QByteArray salted = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, prepared, salt, iterations,
                                                                 32);
    const QByteArray clientKey = QMessageAuthenticationCode::hash(QByteArrayLiteral("Client Key"), salted,
                                                                  QCryptographicHash::Sha256);
    const QByteArray storedKey = QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256);
    const QByteArray serverKey = QMessageAuthenticationCode::hash(QByteArrayLiteral("Server Key"), salted,
                                                                  QCryptographicHash::Sha256);
    // Only StoredKey and ServerKey are written; the client key itself stays out of the result.
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
             QString::fromLatin1(serverKey.toBase64()));
}
