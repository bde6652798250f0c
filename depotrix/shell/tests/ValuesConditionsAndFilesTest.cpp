/*
 * Tests helpers for SQL condition text and for files. makeWhereClause turns a condition fragment
 * into a where clause and drops one leading "and" in any case. stripTableAliases removes
 * upper-case alias prefixes. getFileTime reads a file's times at two-second resolution.
 * copyFileIfAbsent copies only onto a missing target and throws when the source is missing.
 */
#include "depotrix/shell/values/Conditions.h"
#include "depotrix/shell/values/Files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(Conditions, WhereClause)
{
    // Each case pairs a fragment with its clause; the double space shows where a leading "and" was
    // cut out, and blank input gives no clause at all.
    const struct {
        const char *condition, *expected;
    } cases[] = {{" and X=1", " where  X=1"},
                 {"AND X=1 and Y=2", " where  X=1 and Y=2"},
                 {"X=1", " where X=1"},
                 {"  ", ""},
                 {"", ""},
                 {"and(X=1 or Y=2)", " where (X=1 or Y=2)"},
                 // A field whose name begins with "and" is not the word "and".
                 {"ANDJ=1", " where ANDJ=1"}};
    for (const auto &c : cases)
        EXPECT_EQ(makeWhereClause(QString::fromLatin1(c.condition)), QString::fromLatin1(c.expected)) << c.condition;
}

TEST(Conditions, StripAliases)
{
    EXPECT_EQ(stripTableAliases(QStringLiteral("Z.RQ and M.SPBM")), QStringLiteral("RQ and SPBM"));
    // A lower-case prefix such as "z." is left in place.
    EXPECT_EQ(stripTableAliases(QStringLiteral("z.RQ")), QStringLiteral("z.RQ"));
}

// Writes the content, failing the current test if the file cannot be opened, and returns the path
// so a call can stand in a declaration.
QString writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

TEST(Files, FileTimesAtTwoSecondResolution)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir.filePath(QStringLiteral("a.txt")), "x");
    // 2024-03-10 08:15:37 local time, an odd second.
    const QDateTime stamp(QDate(2024, 3, 10), QTime(8, 15, 37, 500));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Modification and access time both get the same odd-second stamp with a half-second
        // fraction.
        ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
        ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileAccessTime));
    }

    // 8:15:37.500 reads back as 8:15:36, because the odd second is rounded down to an even one and
    // the milliseconds are dropped.
    const QDateTime expected(QDate(2024, 3, 10), QTime(8, 15, 36));
    EXPECT_EQ(getFileTime(path, FileTimeKind::LastWritten), expected);
    EXPECT_EQ(getFileTime(path, FileTimeKind::LastRead), expected);
    // No creation time on this file system, or a real one: either way even seconds.
    const QDateTime created = getFileTime(path, FileTimeKind::Created);
    ASSERT_TRUE(created.isValid());
    EXPECT_EQ(created.time().second() % 2, 0);
    EXPECT_EQ(created.time().msec(), 0);

    // A kind read back from a stored number that names none of them.
    EXPECT_FALSE(getFileTime(path, static_cast<FileTimeKind>(3)).isValid());
    // A kind number outside the enum, like a file that does not exist, gives an invalid QDateTime.
    EXPECT_FALSE(getFileTime(dir.filePath(QStringLiteral("missing.txt")), FileTimeKind::LastWritten).isValid());
}

TEST(Files, CopyOnlyWhenTheTargetIsMissing)
{
    QTemporaryDir dir;
    const QString source = writeFile(dir.filePath(QStringLiteral("source.ini")), "new");
    const QString target = dir.filePath(QStringLiteral("target.ini"));
    // The first call creates the target and returns true. The second returns false and keeps
    // "new", though the source now holds "newer".
    EXPECT_TRUE(copyFileIfAbsent(source, target));
    writeFile(source, "newer");
    EXPECT_FALSE(copyFileIfAbsent(source, target));
    QFile copied(target);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("new"));

    // A missing source throws std::runtime_error rather than returning false.
    EXPECT_THROW(copyFileIfAbsent(dir.filePath(QStringLiteral("none")), dir.filePath(QStringLiteral("t2"))),
                 std::runtime_error);
}

} // namespace
