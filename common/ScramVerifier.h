#pragma once

#include <QByteArray>
#include <QString>

// The SCRAM-SHA-256 verifier PostgreSQL stores for a password
// ("SCRAM-SHA-256$<iterations>:<salt>$<StoredKey>:<ServerKey>"). A role given the verifier instead of
// the password logs in with that password, and the password itself never travels to the server, so
// no statement log can hold it. An empty salt means a fresh random one.
QString scramSha256Verifier(const QString &password, QByteArray salt = {}, int iterations = 4096);
