/*
 * Reads a console text file as UTF-8 when its bytes decode without error and as GBK otherwise.
 * Writing always produces UTF-8 through writeFileAtomically.
 */
#include "depotrix/shell/tools/ConsoleFile.h"

#include "common/AtomicFile.h"

#include <QFile>
#include <QStringDecoder>
#include <QTextCodec>

#include <stdexcept>

QString readConsoleFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("无法打开文件[%1]：%2").arg(path, file.errorString()).toStdString());
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Decoding the whole file at once lets hasError report any invalid sequence in it. A file of
    // pure ASCII passes as UTF-8.
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QTextCodec::codecForName("GBK")->toUnicode(bytes);
}

void writeConsoleFile(const QString &path, const QString &text)
{
    writeFileAtomically(path, text.toUtf8());
}
