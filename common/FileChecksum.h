#pragma once

#include <QByteArray>
#include <QString>

// The SHA-256 of a file's bytes as 64 lower-case hexadecimal digits. Throws std::runtime_error naming the
// file when it cannot be read: an unreadable file is never taken for one with another checksum.
QByteArray sha256Hex(const QString &path);
