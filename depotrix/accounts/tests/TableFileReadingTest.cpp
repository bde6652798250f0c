#include "depotrix/accounts/transfer/TableFiles.h"
#include "depotrix/shell/tests/PackageFiles.h"

#include "testsupport/LimitedChild.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A table file is read whole before anything is imported; a hostile one must be refused by the
// reader, within bounded memory and stack, and never take the program down.
TEST(TableFileReading, HostileWorkbooksAreRefusedWithinBoundedMemoryAndStack)
{
    QTemporaryDir dir;
    const QString nested = dir.filePath(QStringLiteral("nested.xlsx"));
    writeWorkbookPackage(nested, R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)",
                         "<si>" + QByteArray("<t>").repeated(60000) + "x" + QByteArray("</t>").repeated(60000) + "</si>");
    QByteArray rows;
    for (int r = 1; r <= 200001; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"AMJ" + QByteArray::number(r) + "\"><v>1</v></c></row>";
    const QString wide = dir.filePath(QStringLiteral("wide.xlsx"));
    writeWorkbookPackage(wide, rows);

    const struct {
        QString file;
        const char *reason;
    } cases[] = {{nested, "文件已损坏"}, {wide, "单元格数超过"}};
    for (const auto &c : cases) {
        const testsupport::ChildOutcome outcome = testsupport::runInLimitedChild(1024LL * 1024 * 1024, [&] {
            readTableFile(c.file, TableFileKind::Excel, QStringLiteral("BM_SP"));
            return QStringLiteral("read");
        });
        ASSERT_TRUE(outcome.finished) << c.file.toStdString() << ": " << outcome.failure.toStdString();
        EXPECT_TRUE(outcome.text.startsWith(QString::fromUtf8(c.reason))) << outcome.text.toStdString();
    }
}
