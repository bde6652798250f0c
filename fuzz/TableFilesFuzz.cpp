/*
 * Fuzzes the SQLite table-file reader. Two seed databases are built in a temporary folder. Each
 * input is written over one fixed file named after the table and read back as table BM_SP, and any
 * std::exception becomes the refusal reason.
 */
#include "fuzz/FuzzDriver.h"

#include "depotrix/accounts/transfer/TableFiles.h"

#include "common/Database.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

// Table files of the account-set import: one-table SQLite files, whose pages, schema and records
// come from a user.

namespace {

QByteArray tableFile(const QString &path, bool withView)
{
    {
        std::unique_ptr<Database> db = Database::open(ConnectionSpec::sqlite(path));
        // Small pages spread the 60 rows, the index and the blobs over many pages. SQLite only
        // applies a page size set before the first table is created.
        db->exec(QStringLiteral("PRAGMA page_size = 512"));
        db->exec(
            QStringLiteral("CREATE TABLE BM_SP (BM varchar(20) COLLATE NOCASE NOT NULL PRIMARY KEY, MC varchar(60), "
                           "DJ REAL, RQ varchar(19), TP blob)"));
        db->exec(QStringLiteral("CREATE INDEX BM_SP_MC ON BM_SP (MC)"));
        for (int r = 0; r < 60; ++r)
            db->exec(QStringLiteral("INSERT INTO BM_SP VALUES (?, ?, ?, ?, ?)"),
                     {QStringLiteral("%1").arg(r, 4, 10, QChar(u'0')), QStringLiteral("螺丝钉%1号").arg(r), r * 1.25,
                      QStringLiteral("2024-03-05 14:30:15"),
                      r % 5 == 0 ? QVariant(QByteArray(40, char(r))) : QVariant()});
        if (withView)
            db->exec(QStringLiteral("CREATE VIEW BM_SP_V AS SELECT BM, MC FROM BM_SP"));
    }
    return fileBytes(path);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    FuzzRun run;
    run.name = QStringLiteral("tablefiles");
    run.seeds = {tableFile(dir.filePath(QStringLiteral("a.db")), false),
                 tableFile(dir.filePath(QStringLiteral("b.db")), true)};
    const QString file = dir.filePath(QStringLiteral("BM_SP.db"));
    run.target = [&](const QByteArray &input) {
        QFile out(file);
        // Truncate keeps the tail of a longer earlier input out of the file.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(input) != input.size())
            qFatal("cannot write %s", qPrintable(file));
        out.close();
        try {
            readTableFile(file, TableFileKind::Sqlite, QStringLiteral("BM_SP"));
        } catch (const std::exception &e) {
            return QString::fromStdString(e.what());
        }
        return QString();
    };
    return runFuzz(argc, argv, run);
}
