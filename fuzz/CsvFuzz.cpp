/*
 * Fuzzes the CSV sheet reader under row and column limits. It starts from one sample sheet in
 * three encodings (UTF-8, UTF-8 with a byte-order mark, GBK) and a sheet with an unterminated
 * quote.
 */
#include "fuzz/FuzzDriver.h"

#include "depotrix/shell/excel/SheetFormats.h"

#include <QCoreApplication>
#include <QTextCodec>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The sample mixes CRLF and LF endings and has a quoted comma, doubled quotes, a quoted line
    // break, an empty row, an exponent and no final newline.
    const QByteArray utf8 = QStringLiteral("编码,名称,数量,备注\r\n0001,\"螺丝钉, M3\",12,\"带\"\"引号\"\"\"\n"
                                           "0002,\"两行\n文字\",2.5,\n,,,\n0003,扳手,-1e3,末行")
                                .toUtf8();
    FuzzRun run;
    run.name = QStringLiteral("csv");
    run.seeds = {utf8, "\xef\xbb\xbf" + utf8, QTextCodec::codecForName("GBK")->fromUnicode(QString::fromUtf8(utf8)),
                 QByteArray("a,b\n\"unterminated,1\n")};
    SheetLimits limits;
    limits.maxRows = 2000;
    limits.maxColumns = 64;
    // Only SheetError counts as a refusal; any other exception leaves the lambda uncaught and ends
    // the run.
    run.target = [limits](const QByteArray &input) {
        try {
            readCsvSheet(input, limits);
        } catch (const SheetError &e) {
            return e.reason();
        }
        return QString();
    };
    return runFuzz(argc, argv, run);
}
