#pragma once

#include <QString>

// Stored passwords are salted PBKDF2-SHA256 hashes in the text form
// "$pbkdf2-sha256$<iterations>$<salt>$<hash>" (salt and hash in base64). Older rows may still hold
// the plain password; such a value is recognised by the missing marker. Hashing and checking take
// about a second at the full iteration count: callers on the GUI thread show the busy cursor.

// The iterations of PBKDF2-SHA256 that current guidance asks for.
inline constexpr int kPasswordHashIterations = 600'000;

// The iterations new hashes get; a stored hash with fewer is re-hashed at its next successful check.
// The program keeps kPasswordHashIterations; the test suite lowers it once so that its many logins
// stay fast, and its hashes carry that lower count in their marker like any other.
int passwordHashIterations();
void setPasswordHashIterations(int iterations);

QString hashPassword(const QString &plain);
bool isPasswordHash(const QString &stored);

struct PasswordCheck {
    bool matches = false;
    // It matched, but the stored value is plain or has fewer iterations than new hashes get, so
    // it should be replaced by a fresh hash.
    bool needsUpgrade = false;
};
PasswordCheck checkPassword(const QString &stored, const QString &typed);
