/*
 * Fuzzes the DBF decoder from two seeds built by its own encoder. One is a 20-row table with
 * character, numeric, date and logical fields; the other has the same header with no rows.
 */
#include "fuzz/FuzzDriver.h"

#include "depotrix/accounts/transfer/DbfFile.h"

#include <QCoreApplication>
#include <QDateTime>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    DbfTable table;
    table.fields = {{QStringLiteral("BM"), 'C', 10, 0},
                    {QStringLiteral("MC"), 'C', 40, 0},
                    {QStringLiteral("DJ"), 'N', 14, 4},
                    {QStringLiteral("RQ"), 'D', 8, 0},
                    {QStringLiteral("QY"), 'L', 1, 0}};
    // Dates stay valid: the month 1 + r % 12 runs from 1 to 12, and the day 1 + r is at most 20.
    for (int r = 0; r < 20; ++r)
        table.rows << QVariantList{QStringLiteral("%1").arg(r, 4, 10, QChar(u'0')), QStringLiteral("螺丝钉%1号").arg(r),
                                   QStringLiteral("%1.25").arg(r * 7),
                                   QDateTime(QDate(2024, 1 + r % 12, 1 + r), QTime(0, 0)), r % 2 == 0};
    FuzzRun run;
    run.name = QStringLiteral("dbf");
    run.seeds = {encodeDbf(table).table};
    // Clearing the rows after the first encode makes the second seed a header-only file.
    table.rows.clear();
    run.seeds << encodeDbf(table).table;
    run.target = [](const QByteArray &input) {
        try {
            DbfLimits limits;
            limits.maxRows = 100000;
            decodeDbf(input, {}, limits);
        } catch (const DbfError &e) {
            return e.reason();
        }
        return QString();
    };
    return runFuzz(argc, argv, run);
}
