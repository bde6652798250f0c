/*
 * Streams the file into a SHA-256 hash and returns its hex digest.
 */
#include "common/FileChecksum.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <stdexcept>

QByteArray sha256Hex(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // An open or read failure throws rather than returning the digest of a partial read.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        throw std::runtime_error(QStringLiteral("无法读取文件[%1]：%2")
                                     .arg(QDir::toNativeSeparators(path), file.errorString())
                                     .toStdString());
    return hash.result().toHex();
}
