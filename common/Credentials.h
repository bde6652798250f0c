#pragma once

#include <QString>

// MD5 digest (RFC 1321) of the text's UTF-8 bytes as 32 upper-case hexadecimal digits; mode "Q" puts
// it in single quotes, any other mode returns it bare. Server logins whose name contains "MD5" use it
// as their password.
QString md5HexUpper(const QString &text, const QString &mode);

// Each character exclusive-or its 1-based position; modes 0 and 1 do the same (applying it twice
// gives the text back), any other mode gives an empty text. Used for remembered passwords, which the
// program stores in files only it and its user can read.
QString scramblePassword(const QString &text, int mode);
