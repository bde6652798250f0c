#include "depotrix/shell/excel/SheetFormats.h"
#include "depotrix/shell/excel/XlsReader.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

#include <sys/resource.h>

// Excel 97-2003 workbooks (BIFF): FreeXL parses them in the child process depotrix-xlsreader.

namespace {

constexpr qint64 kMiB = 1024 * 1024;
constexpr int kStartMs = 30000;

QString &chosenProgram()
{
    static QString program;
    return program;
}

// FreeXL holds the whole workbook and a cell table in memory; a damaged file must not take more.
rlim_t memoryLimit(qint64 fileBytes)
{
    return rlim_t(1024 * kMiB + 4 * fileBytes);
}

// A sheet's cells take more room than the file (shared texts are written out per cell), but not
// without bound.
qint64 outputLimit(qint64 fileBytes)
{
    return std::clamp<qint64>(16 * fileBytes, 64 * kMiB, 1024 * kMiB);
}

} // namespace

QString xlsReaderProgram()
{
    if (!chosenProgram().isEmpty())
        return chosenProgram();
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("depotrix-xlsreader.exe");
#else
    const QString name = QStringLiteral("depotrix-xlsreader");
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

void setXlsReaderProgram(const QString &program)
{
    chosenProgram() = program;
}

SheetData readXlsWith(const XlsReader &reader, const QString &fileName, const SheetLimits &limits)
{
    const qint64 fileBytes = QFileInfo(fileName).size();
    const rlim_t memory = memoryLimit(fileBytes);
    QProcess child;
    child.setProgram(reader.program);
    child.setArguments({fileName, QString::number(limits.maxRows), QString::number(limits.maxColumns)});
    child.setStandardInputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    child.setChildProcessModifier([memory] {
    // AddressSanitizer reserves terabytes of address space up front; in such a build its own
    // checks stand in for the limit.
#ifndef __SANITIZE_ADDRESS__
        const rlimit address{memory, memory};
        setrlimit(RLIMIT_AS, &address);
#endif
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
    });
    child.start(QIODevice::ReadOnly);
    if (!child.waitForStarted(kStartMs))
        throw SheetError(
            QStringLiteral("无法启动Excel(.xls)读取程序[%1]：%2").arg(reader.program, child.errorString()));

    const qint64 maxOutput = outputLimit(fileBytes);
    const QDeadlineTimer deadline(reader.timeoutMs);
    QByteArray output;
    for (;;) {
        output += child.readAllStandardOutput();
        if (output.size() > maxOutput) {
            child.kill();
            child.waitForFinished();
            throw SheetError(QStringLiteral("文件内容超过%1MB，无法读取").arg(maxOutput / kMiB));
        }
        if (child.state() == QProcess::NotRunning)
            break;
        if (deadline.hasExpired()) {
            child.kill();
            child.waitForFinished();
            throw SheetError(QStringLiteral("读取文件超过%1秒，文件可能已损坏").arg(reader.timeoutMs / 1000.0));
        }
        child.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 0)));
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw SheetError(QStringLiteral("文件已损坏，无法读取"));
    return sheetcells::assemble(decodeXlsCells(output, limits), limits);
}

SheetData readXlsSheet(const QString &fileName, const SheetLimits &limits)
{
    return readXlsWith({xlsReaderProgram()}, fileName, limits);
}
