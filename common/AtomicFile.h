#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Writes a temporary file beside the target and renames it over the target, so a crash never leaves
// a half-written file and the old content is kept until the new one is complete.
// Throws std::runtime_error with a Chinese message when it fails.
void writeFileAtomically(const QString &path, const QByteArray &content, QFileDevice::Permissions permissions = {});
