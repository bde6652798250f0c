/*
 * Tests IniFile against a file in a temporary folder. Text is stored as GBK bytes. Section and key
 * names are matched without regard to case. Missing, empty or unparsable values give the caller's
 * default. Each write reaches the file at once, so a second object on the same path sees it
 * without reloading. Sections and keys keep the order they were first written in. A missing file
 * reads as defaults, while a write whose folder cannot be made throws.
 */
#include "common/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("Default.ini")); }
    // Reads the file's bytes undecoded, so a test can check the encoding on disk rather than what
    // IniFile decodes.
    QByteArray rawBytes() const
    {
        QFile f(path());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    QTemporaryDir dir;
};

TEST_F(IniFileTest, StoresChineseAsGbkAndReadsItBack)
{
    IniFile ini(path());
    ini.writeString(QStringLiteral("Public"), QStringLiteral("GoodsName"), QStringLiteral("货品"));
    // 货品 in code page 936.
    EXPECT_TRUE(rawBytes().contains(QByteArray("\xbb\xf5\xc6\xb7")));
    EXPECT_EQ(ini.readString(QStringLiteral("Public"), QStringLiteral("GoodsName")), QStringLiteral("货品"));
}

TEST_F(IniFileTest, ReadRules)
{
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is written raw, with CRLF endings, a comment line and a padded value. This
        // tests parsing apart from IniFile's own writer.
        f.write("; comment\r\n[Public]\r\nSoftType=1\r\nBad=12x\r\nHex=0x10\r\nEmpty=\r\nFlag=5\r\n"
                "Text = a,b;\"c\" \r\n\r\n[backup]\r\nlx0=0\r\n");
    }
    IniFile ini(path());
    EXPECT_EQ(ini.readInteger(QStringLiteral("PUBLIC"), QStringLiteral("softtype"), 2), 1);
    // "12x" is not a whole number, so the default 7 comes back rather than a partial 12.
    EXPECT_EQ(ini.readInteger(QStringLiteral("Public"), QStringLiteral("Bad"), 7), 7);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Public"), QStringLiteral("Empty"), 7), 7);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Public"), QStringLiteral("Missing"), 2), 2);
    // A 0x prefix is read as hexadecimal, so 0x10 gives 16.
    EXPECT_EQ(ini.readInteger(QStringLiteral("Public"), QStringLiteral("Hex"), 0), 16);
    EXPECT_TRUE(ini.readBool(QStringLiteral("Public"), QStringLiteral("Flag")));
    EXPECT_FALSE(ini.readBool(QStringLiteral("Backup"), QStringLiteral("LX0"), true));
    EXPECT_TRUE(ini.readBool(QStringLiteral("Backup"), QStringLiteral("Missing"), true));
    // Only the outer spaces are trimmed; commas, semicolons and quotes inside stay part of the
    // value.
    EXPECT_EQ(ini.readString(QStringLiteral("Public"), QStringLiteral("Text")), QStringLiteral("a,b;\"c\""));
    // Names come back with the case they have in the file: "backup" stays lowercase although it is
    // looked up as "Backup".
    EXPECT_EQ(ini.sections(), QStringList({QStringLiteral("Public"), QStringLiteral("backup")}));
    EXPECT_TRUE(ini.valueExists(QStringLiteral("public"), QStringLiteral("EMPTY")));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("Nope")));
}

TEST_F(IniFileTest, WritesKeepOrderAndAreSeenByAnotherObjectAtOnce)
{
    IniFile first(path());
    IniFile second(path());
    first.writeString(QStringLiteral("Public"), QStringLiteral("A"), QStringLiteral("1"));
    first.writeString(QStringLiteral("Backup"), QStringLiteral("Time"), QStringLiteral("08:00"));
    first.writeString(QStringLiteral("Public"), QStringLiteral("B"), QStringLiteral("2"));
    EXPECT_EQ(second.readString(QStringLiteral("Public"), QStringLiteral("B")), QStringLiteral("2"));

    // Writing "public"/"a" updates the existing Public/A key rather than adding one, since keys
    // still lists only A and B.
    second.writeInteger(QStringLiteral("public"), QStringLiteral("a"), 5);
    EXPECT_EQ(first.readInteger(QStringLiteral("Public"), QStringLiteral("A")), 5);
    EXPECT_EQ(first.keys(QStringLiteral("Public")), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(first.sections(), QStringList({QStringLiteral("Public"), QStringLiteral("Backup")}));

    first.deleteKey(QStringLiteral("Public"), QStringLiteral("A"));
    EXPECT_FALSE(second.valueExists(QStringLiteral("Public"), QStringLiteral("A")));
    first.eraseSection(QStringLiteral("Public"));
    EXPECT_EQ(second.sections(), QStringList({QStringLiteral("Backup")}));
    EXPECT_EQ(second.readString(QStringLiteral("Backup"), QStringLiteral("Time")), QStringLiteral("08:00"));
}

TEST_F(IniFileTest, MissingFileGivesDefaultsAndUnwritableFolderThrows)
{
    IniFile ini(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_EQ(ini.readString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")), QStringLiteral("d"));
    // A folder under /proc cannot be created, so the write must throw rather than drop the value.
    IniFile blocked(QStringLiteral("/proc/depotrix-no-such/Default.ini"));
    EXPECT_THROW(blocked.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")),
                 std::runtime_error);
}

} // namespace
