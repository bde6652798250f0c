/*
 * Checks the .xls reader against a workbook written by xlwt, which must read back with its rows
 * intact. Damaged copies of that workbook must either read with no more rows or fail with a
 * non-empty reason. Shell scripts run in place of the reader program, and those that crash, hang,
 * fail or answer badly are refused with fixed messages. readXlsWith takes the program to run, plus
 * a time limit in milliseconds in the hang test, and xlsError turns the SheetError it throws into
 * the reason.
 */
#include "depotrix/shell/excel/XlsReader.h"
#include "depotrix/shell/tests/WorkbookFiles.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString text(const char *s)
{
    return QString::fromUtf8(s);
}

// Gives an empty reason when the read succeeds, so a test expecting a refusal then fails on the
// comparison.
QString xlsError(const XlsReader &reader, const QString &file)
{
    try {
        readXlsWith(reader, file, {});
    } catch (const SheetError &e) {
        return e.reason();
    }
    return {};
}

// A stand-in for the reader program: a shell script.
QString fakeReader(const QTemporaryDir &dir, const char *name, const char *body)
{
    const QString path = dir.filePath(text(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("#!/bin/sh\n") + body + "\n");
    f.close();
    // Owner-only execute permission lets the script be started directly, with its "#!/bin/sh" line
    // choosing the interpreter.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Writes a header row and 39 rows under it. readSheet's rows hold only those 39, so the last is r
// = 39, with quantity 39 * 1.5 = 58.5 read back as text.
QString writeGoodXls(const QTemporaryDir &dir)
{
    const QString file = dir.filePath(text("good.xls"));
    writeXlsWithXlwt(
        file, text("ws.write(0, 0, u'编码'); ws.write(0, 1, u'名称'); ws.write(0, 2, u'数量')\n"
                   "for r in range(1, 40):\n"
                   "    ws.write(r, 0, u'%04d' % r); ws.write(r, 1, u'螺丝钉%d号' % r); ws.write(r, 2, r * 1.5)"));
    return file;
}

} // namespace

TEST(XlsReader, DamagedWorkbooksAreRefusedWithAReasonAndGoodOnesStillRead)
{
    QTemporaryDir dir;
    const QString good = writeGoodXls(dir);
    const SheetData sheet = readSheet(good);
    ASSERT_EQ(sheet.rows.size(), 39);
    EXPECT_EQ(sheet.rows[38][1], QVariant(text("螺丝钉39号")));
    EXPECT_EQ(sheet.rows[38][2], QVariant(text("58.5")));

    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    // Damage of the kinds a bad disk or a cut download gives: a part cut off, a run of zeros,
    // scattered flipped bytes in the records.
    QByteArray zeroed = bytes;
    // Zeros 1024 bytes from offset 512. The flipped copy inverts every 37th byte from offset 600
    // on, and the first damaged copy keeps only the first third of the file.
    zeroed.replace(512, 1024, QByteArray(1024, '\0'));
    QByteArray flipped = bytes;
    for (qsizetype i = 600; i < flipped.size(); i += 37)
        flipped[i] = char(~flipped[i]);
    const QList<QByteArray> damaged{bytes.left(bytes.size() / 3), zeroed, flipped};
    for (int i = 0; i < damaged.size(); ++i) {
        const QString file = dir.filePath(QStringLiteral("damaged%1.xls").arg(i));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(damaged[i]);
        out.close();
        try {
            // Either outcome is allowed, but a read must not produce rows that were never written,
            // and a refusal must say why.
            const SheetData read = readSheet(file);
            // FreeXL may still make sense of some of it; then it reads like any sheet, no larger.
            EXPECT_LE(read.rows.size(), 39) << i;
        } catch (const SheetError &e) {
            EXPECT_FALSE(e.reason().isEmpty()) << i;
        }
    }
}

TEST(XlsReader, AReaderThatCrashesHangsOrTalksNonsenseIsRefused)
{
    QTemporaryDir dir;
    const QString file = writeGoodXls(dir);
    const struct {
        const char *name;
        const char *script;
        const char *reason;
    } cases[] = {
        {"crash", "kill -SEGV $$", "文件已损坏，无法读取"},
        {"failure", "printf 'DXLS1'; exit 1", "文件已损坏，无法读取"},
        {"garbage", "printf 'PK\\003\\004 whatever'", "文件已损坏，无法读取"},
        {"cut short", "printf 'DXLS1D\\002\\000\\000\\000\\001\\000\\000\\000N'", "文件已损坏，无法读取"},
        {"text longer than the stream",
         "printf 'DXLS1D\\001\\000\\000\\000\\001\\000\\000\\000T\\377\\377\\377\\177ab'", "文件已损坏，无法读取"},
        {"more rows than allowed", "printf 'DXLS1D\\377\\377\\377\\377\\001\\000\\000\\000'", "行数超过200000"},
        {"bytes after the end", "printf 'DXLS1D\\001\\000\\000\\000\\001\\000\\000\\000NZZ'", "文件已损坏，无法读取"},
        {"refusal", "printf 'DXLS1E\\001\\002\\000\\000\\000'", "不是有效的Excel(.xls)文件（错误码2）"},
    };
    // Each case writes its script under its own name in the temporary directory, so no case
    // overwrites another.
    for (const auto &c : cases)
        EXPECT_EQ(xlsError({fakeReader(dir, c.name, c.script)}, file), text(c.reason)) << c.name;

    // A reader path that does not exist fails to start. The reason begins with a fixed text and
    // goes on with details, so only the prefix is compared.
    EXPECT_TRUE(xlsError({dir.filePath(text("no-such-reader"))}, file).startsWith(text("无法启动Excel(.xls)读取程序")));
}

TEST(XlsReader, AReaderThatRunsTooLongIsKilledAndRefused)
{
    QTemporaryDir dir;
    const QString file = writeGoodXls(dir);
    QElapsedTimer clock;
    clock.start();
    // With a 500 ms limit, exec makes sleep itself the reader process, so killing the reader ends
    // the sleep. Finishing well under 20 s shows the reader was killed rather than waited for.
    EXPECT_EQ(xlsError({fakeReader(dir, "hang", "exec sleep 60"), 500}, file),
              text("读取文件超过0.5秒，文件可能已损坏"));
    EXPECT_LT(clock.elapsed(), 20000);
}

TEST(XlsReader, TheReaderRunsWithAMemoryLimit)
{
    QTemporaryDir dir;
    const QString file = writeGoodXls(dir);
    // The stand-in answers with one cell: its own address-space limit in KiB.
    const QString reader = fakeReader(dir, "limit",
                                      "limit=$(ulimit -v)\n"
                                      "printf 'DXLS1D\\002\\000\\000\\000\\001\\000\\000\\000T\\001\\000\\000\\000L'\n"
                                      "printf \"T\\\\$(printf %03o ${#limit})\\000\\000\\000%s\" \"$limit\"\n"
                                      "printf 'Z'");
    const SheetData sheet = readXlsWith({reader}, file, {});
    ASSERT_EQ(sheet.rows.size(), 1);
    // The limit is 1 GiB plus four times the file's size, in KiB. For an 8192-byte file that is
    // (1073741824 + 32768) / 1024 = 1048608.
    const qint64 expectedKiB = (1024LL * 1024 * 1024 + 4 * QFileInfo(file).size()) / 1024;
    EXPECT_EQ(sheet.rows[0][0].toString(), QString::number(expectedKiB));
}
