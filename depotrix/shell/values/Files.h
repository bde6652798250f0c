#pragma once

#include <QDateTime>
#include <QString>

// Which time of a file getFileTime reads.
enum class FileTimeKind { Created = 0, LastWritten = 1, LastRead = 2 };

// The file's time in local time at the two-second resolution the program has always compared
// (seconds rounded down to even); invalid when the file does not exist or the kind is unknown.
// Where the file system keeps no creation time the last write stands in.
QDateTime getFileTime(const QString &fileName, FileTimeKind kind);

// Copies `source` to `target` unless the target exists; true when it copied. Throws
// std::runtime_error when the copy fails.
bool copyFileIfAbsent(const QString &source, const QString &target);
