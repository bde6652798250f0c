#pragma once

#include <QString>

// Stored passwords are salted PBKDF2-SHA256 hashes in the text form
// "$pbkdf2-sha256$<iterations>$<salt>$<hash>" (salt and hash in base64). Older rows may still hold
// the plain password; such a value is recognised by the missing marker.
QString hashPassword(const QString &plain);
bool isPasswordHash(const QString &stored);

struct PasswordCheck {
    bool matches = false;
    bool needsUpgrade = false;  // a plain stored value matched and should be replaced by its hash
};
PasswordCheck checkPassword(const QString &stored, const QString &typed);
