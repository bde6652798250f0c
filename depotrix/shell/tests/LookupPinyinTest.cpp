#include "depotrix/shell/lookup/PinyinInitials.h"
#include "depotrix/shell/lookup/PinyinLevel2Table.h"

#include "testsupport/TestSupport.h"

#include <QTextCodec>

#include <gtest/gtest.h>

#include <cstring>

namespace {

QString fromGbk(quint8 lead, quint8 trail)
{
    const char bytes[2] = {char(lead), char(trail)};
    return QTextCodec::codecForName("GBK")->toUnicode(bytes, 2);
}

// A stand-in for GG_HZ holding one row: 丂 (GBK 8140) -> "K".
QString tableWithKao(const QString &character)
{
    return character == fromGbk(0x81, 0x40) ? QStringLiteral("K") : QString();
}

TEST(LookupPinyin, LevelTwoTableHas32RowsOf94Entries)
{
    ASSERT_EQ(kPinyinLevel2Table.size(), 32u);
    for (const char *row : kPinyinLevel2Table)
        EXPECT_EQ(std::strlen(row), 94u);
}

TEST(LookupPinyin, InitialsOfMixedText)
{
    const struct {
        const char *text;
        const char *initials;
    } cases[] = {
        {"A1中国", "A1ZG"}, {"", ""},    {"x", "x"},           {"中A", "ZA"},      {"Ab中文1", "AbZW1"},
        {"参", "S"},        {"啊", "A"}, {"仓库 01", "CK 01"}, {"货品😀名", "HPM"}, {"丂", "K"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pinyinInitials(QString::fromUtf8(c.text), tableWithKao), QString::fromUtf8(c.initials)) << c.text;
}

TEST(LookupPinyin, InitialOfEachCodeRegion)
{
    const struct {
        quint8 lead, trail;
        char letter; // 0 = no letter
    } cases[] = {
        {0xB2, 0xCE, 'S'}, // the exception inside C
        {0xB0, 0xA1, 'A'}, {0xB0, 0xC4, 'A'}, {0xB0, 0xC5, 'B'}, {0xB7, 0xA1, 'E'},
        {0xB7, 0xA2, 'F'}, {0xD4, 0xD0, 'Y'}, {0xD4, 0xD1, 'Z'}, {0xD8, 0xA1, 'C'},
        {0xD8, 0xA2, 'J'}, {0xF7, 0xFE, 'Z'},                    // level 2 by table
        {0xE2, 0xBB, ' '}, {0xEC, 0xEA, ' '}, {0xF2, 0xAE, ' '}, // blank table entries are emitted
        {0xB1, 0x40, 'B'},                                       // GBK extension in a row wholly inside B
        {0xB0, 0x40, 0},                                         // GBK extension in a row holding a boundary
        {0xDA, 0x53, 0},                                         // level-2 lead with an extension trail
        {0x81, 0x40, 'K'},                                       // found in the pinyin table
        {0xA3, 0xC1, 0},                                         // full-width A: not in the pinyin table
    };
    for (const auto &c : cases) {
        const QChar got = pinyinInitial(c.lead, c.trail, tableWithKao);
        const QChar expected = c.letter ? QChar(QLatin1Char(c.letter)) : QChar();
        EXPECT_EQ(got, expected) << std::hex << int(c.lead) << int(c.trail);
        // The text walk reaches the same answer through the GBK encoding of the character.
        const QString viaText = pinyinInitials(fromGbk(c.lead, c.trail), tableWithKao);
        EXPECT_EQ(viaText, c.letter ? QString(expected) : QString()) << std::hex << int(c.lead) << int(c.trail);
    }
}

using LookupPinyinTable = testsupport::EngineTest;

TEST_P(LookupPinyinTable, UnmappedCharactersComeFromGgHz)
{
    const SqlDialect &d = db().dialect();
    db().exec(QStringLiteral("CREATE TABLE GG_HZ (HZ %1 NOT NULL PRIMARY KEY, SZM %2)")
                  .arg(d.columnType(ColumnKind::Text, 2), d.columnType(ColumnKind::Text, 1)));
    db().exec(QStringLiteral("INSERT INTO GG_HZ (HZ, SZM) VALUES (?, ?)"), {fromGbk(0x81, 0x40), QStringLiteral("K")});
    db().exec(QStringLiteral("INSERT INTO GG_HZ (HZ, SZM) VALUES (?, ?)"), {fromGbk(0xA3, 0xC1), QString()});
    PinyinTableLookup lookup(db());
    EXPECT_EQ(pinyinInitials(fromGbk(0x81, 0x40) + QStringLiteral("中") + fromGbk(0xA3, 0xC1) + fromGbk(0x81, 0x41),
                             lookup.function()),
              QStringLiteral("KZ"));
}

INSTANTIATE_ON_BOTH_ENGINES(LookupPinyinTable);

} // namespace
