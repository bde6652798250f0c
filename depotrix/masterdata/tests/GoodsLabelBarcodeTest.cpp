/*
 * Checks the label barcode helpers: the check-digit function, the rule that turns a goods code
 * into a 13-digit barcode behind the prefix 20, and a generator that reads BM_SP. The generator
 * hands out a different barcode when codes pad to the same one, or when another goods row already
 * holds it. The free functions need no database. The fixture tests empty BM_SP first and add only
 * the goods rows each test needs.
 */
#include "depotrix/masterdata/labels/LabelBarcodes.h"

#include "common/Database.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(GoodsLabelCheckDigit, IsTheEan13CheckDigitOfTwelveDigitsOnly)
{
    struct Case {
        const char *text;
        const char *check;
    };
    // The expected digits follow EAN-13 weighting. For 400638133393 the digits weighted 1,3,1,3...
    // sum to 89, and 10 minus 9 gives 1. Eleven or thirteen digits, a letter, an empty string or a
    // full-width digit all give an empty result.
    const Case cases[] = {{"400638133393", "1"},
                          {"201234000000", "6"},
                          {"201000000000", "7"},
                          {"20100000000", ""},
                          {"2010000000000", ""},
                          {"20100000000A", ""},
                          {"", ""},
                          {"２01000000000", ""}};
    for (const Case &c : cases)
        EXPECT_EQ(labelCheckDigit(QString::fromUtf8(c.text)), QString::fromUtf8(c.check)) << c.text;
}

TEST(GoodsLabelRuleBarcode, PadsOrCutsTheCodeBehind20AndKeepsCodesWithLetters)
{
    struct Case {
        const char *code;
        const char *barcode;
    };
    // The code is padded with zeros or cut to ten digits behind 20, then the check digit is added.
    // So 1234 becomes 201234000000 plus 6, and 12345678901234 is cut to 1234567890 before its
    // check digit 3. Both 1 and 10 pad to the same 2010000000007.
    const Case cases[] = {{"1234", "2012340000006"}, {"12345678901234", "2012345678903"},
                          {"A123", "A123"},          {"1", "2010000000007"},
                          {"10", "2010000000007"},   {"", ""}};
    for (const Case &c : cases)
        EXPECT_EQ(ruleBarcode(QString::fromUtf8(c.code)), QString::fromUtf8(c.barcode)) << c.code;
}

class GoodsLabelBarcodeTest : public testsupport::AccountSetTest {
protected:
    void prepare() override { db().exec(QStringLiteral("DELETE FROM BM_SP")); }
    void addGoods(const QString &code, const QString &barcode = {})
    {
        db().exec(
            QStringLiteral("INSERT INTO BM_SP (BM, MC, LB, QY_FLAG, CB_FLAG, TM) VALUES (?, ?, '01', 'T', 'M', ?)"),
            {code, QStringLiteral("货品") + code, barcode});
    }
};

TEST_P(GoodsLabelBarcodeTest, CodesThatPadAlikeGetDifferentBarcodes)
{
    // All three codes pad to 201000000000. Later calls get the body raised by one: 201000000001
    // plus check 4, then 201000000002 plus check 1.
    for (const char *code : {"1", "10", "100"})
        addGoods(QString::fromLatin1(code));
    LabelBarcodeGenerator generator(db());
    const QString one = generator.barcodeFor(QStringLiteral("1"));
    const QString ten = generator.barcodeFor(QStringLiteral("10"));
    const QString hundred = generator.barcodeFor(QStringLiteral("100"));
    EXPECT_EQ(one, QStringLiteral("2010000000007")) << "the first keeps the rule's code";
    EXPECT_EQ(ten, QStringLiteral("2010000000014"));
    EXPECT_EQ(hundred, QStringLiteral("2010000000021"));
    for (const QString &code : {one, ten, hundred})
        EXPECT_EQ(labelCheckDigit(code.left(12)), code.right(1)) << code.toStdString();
}

TEST_P(GoodsLabelBarcodeTest, ABarcodeAnotherGoodsItemHasIsNeverHandedOut)
{
    // Goods 9 already carries 1234's rule barcode, so 1234 moves on to 201234000001 plus check 3.
    // 1235 keeps the barcode it already holds. X2 scans as X1, so X1 gets nothing while X2 keeps
    // its own letters.
    addGoods(QStringLiteral("9"), QStringLiteral("2012340000006"));
    addGoods(QStringLiteral("1234"));
    addGoods(QStringLiteral("1235"), QStringLiteral("2012350000003")); // its own code already
    addGoods(QStringLiteral("X1"));
    addGoods(QStringLiteral("X2"), QStringLiteral("X1"));
    LabelBarcodeGenerator generator(db());
    EXPECT_EQ(generator.barcodeFor(QStringLiteral("1234")), QStringLiteral("2012340000013"));
    EXPECT_EQ(generator.barcodeFor(QStringLiteral("1235")), QStringLiteral("2012350000003"));
    EXPECT_EQ(generator.barcodeFor(QStringLiteral("X1")), QString()) << "a lettered code another item scans as";
    EXPECT_EQ(generator.barcodeFor(QStringLiteral("X2")), QStringLiteral("X2"));
}

INSTANTIATE_ON_BOTH_ENGINES(GoodsLabelBarcodeTest);

} // namespace
