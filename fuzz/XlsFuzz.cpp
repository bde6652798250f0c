/*
 * Runs two fuzz runs in sequence: damaged workbooks through the reader program, then the reader's
 * output through the cell decoder. The first run has no built-in seeds, so it needs seed workbooks
 * on the command line.
 */
#include "fuzz/FuzzDriver.h"

#include "depotrix/shell/excel/XlsReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// Two halves of the .xls path: damaged workbooks through the reader program (its crashes must come
// back as refusals, never as a stop here), and damaged reader output through the decoder.

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("input.xls"));
    const XlsReader reader{QStringLiteral(DEPOTRIX_XLSREADER), 20000};
    SheetLimits limits;
    limits.maxRows = 5000;
    limits.maxColumns = 256;

    FuzzRun workbooks;
    workbooks.name = QStringLiteral("xls");
    workbooks.target = [&](const QByteArray &input) {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(input) != input.size())
            qFatal("cannot write %s", qPrintable(file));
        out.close();
        try {
            readXlsWith(reader, file, limits);
        } catch (const SheetError &e) {
            return e.reason();
        }
        return QString();
    };
    // A failed first run, such as one with no seed files, ends the program before the stream run.
    if (const int rc = runFuzz(argc, argv, workbooks))
        return rc;

    FuzzRun streams;
    streams.name = QStringLiteral("xls-stream");
    for (int i = 2; i < argc; ++i) {
        QProcess child;
        // The reader's standard output for each seed workbook becomes a stream seed. The reader
        // runs with the same row and column limits as limits.
        child.start(reader.program, {QString::fromLocal8Bit(argv[i]), QStringLiteral("5000"), QStringLiteral("256")});
        child.waitForFinished();
        streams.seeds << child.readAllStandardOutput();
    }
    streams.target = [&](const QByteArray &input) {
        try {
            sheetcells::assemble(decodeXlsCells(input, limits), limits);
        } catch (const SheetError &e) {
            return e.reason();
        }
        return QString();
    };
    char *only[] = {argv[0], argv[1]};
    // Only the program name and count are passed, so the workbook files are not added again as
    // stream seeds.
    return runFuzz(2, only, streams);
}
