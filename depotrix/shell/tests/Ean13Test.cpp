#include "depotrix/shell/printing/Ean13.h"

#include "testsupport/QtPrinters.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(Ean13, CheckDigitsOfPublishedCodes)
{
    EXPECT_EQ(ean13CheckDigit(u"400638133393"), 1);
    EXPECT_EQ(ean13CheckDigit(u"590123412345"), 7);
    EXPECT_EQ(ean13CheckDigit(u"978020137962"), 4);
    EXPECT_EQ(ean13CheckDigit(u"000000000000"), 0);
}

TEST(Ean13, AcceptsTwelveDigitsOrACorrectThirteenth)
{
    EXPECT_EQ(ean13Digits(QStringLiteral("400638133393")), QStringLiteral("4006381333931"));
    EXPECT_EQ(ean13Digits(QStringLiteral(" 4006381333931 ")), QStringLiteral("4006381333931"));
    EXPECT_FALSE(ean13Digits(QStringLiteral("4006381333932")));
    EXPECT_FALSE(ean13Digits(QStringLiteral("40063813339")));
    EXPECT_FALSE(ean13Digits(QStringLiteral("40063813339A")));
    EXPECT_FALSE(ean13Digits(QString()));
}

TEST(Ean13, ModulesHaveGuardsAndTheParityOfTheFirstDigit)
{
    const QString digits = QStringLiteral("5901234123457");
    const std::optional<QString> modules = ean13Modules(digits);
    ASSERT_TRUE(modules);
    ASSERT_EQ(modules->size(), 95);
    EXPECT_EQ(modules->mid(0, 3), QStringLiteral("101"));
    EXPECT_EQ(modules->mid(45, 5), QStringLiteral("01010"));
    EXPECT_EQ(modules->mid(92, 3), QStringLiteral("101"));

    // With first digit 5 the left half is coded A B B A A B: odd-parity (A) codes hold an odd number of bar modules and
    // even-parity (B) ones an even number; all even ones too, and differ in their count of bar modules; right-hand
    // codes start with a bar.
    const QString parity = QStringLiteral("ABBAAB");
    for (int i = 0; i < 6; ++i) {
        const QString code = modules->mid(3 + 7 * i, 7);
        EXPECT_EQ(code.front(), u'0');
        EXPECT_EQ(code.count(u'1') % 2 == 1, parity.at(i) == u'A') << i;
        const QString right = modules->mid(50 + 7 * i, 7);
        EXPECT_EQ(right.front(), u'1');
        EXPECT_EQ(right.count(u'1') % 2, 0) << i;
    }
    // The first right-hand digit, 1, is the complement of its A code 0011001.
    EXPECT_EQ(modules->mid(50, 7), QStringLiteral("1100110"));
    EXPECT_FALSE(ean13Modules(QStringLiteral("5901234123458")));
}

// A standard reader decodes the bars of a code for every first digit, each of which sets its own
// parities of the left half.
TEST(Ean13, AStandardReaderDecodesTheBarsOfEveryFirstDigit)
{
    const QStringList codes = {"0012345678905", "1012345678904", "2012345678903", "3012345678902", "4012345678901",
                               "5012345678900", "6901234567892", "7012345678908", "8012345678907", "9012345678906"};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList files;
    for (const QString &code : codes) {
        const std::optional<QString> modules = ean13Modules(code);
        ASSERT_TRUE(modules) << code.toStdString();
        // Three pixels a module, with the quiet zones, as a plain grey-scale image.
        constexpr int kPixels = 3, kHeight = 60;
        const QString all = QString(kEan13LeftQuietModules, u'0') + *modules + QString(kEan13RightQuietModules, u'0');
        QByteArray line;
        for (QChar module : all)
            line += QByteArray(kPixels, module == u'1' ? char(0) : char(255));
        QFile image(dir.filePath(code + QStringLiteral(".pgm")));
        ASSERT_TRUE(image.open(QIODevice::WriteOnly));
        image.write(QByteArray("P5 ") + QByteArray::number(line.size()) + " " + QByteArray::number(kHeight) + " 255\n");
        for (int y = 0; y < kHeight; ++y)
            image.write(line);
        image.close();
        files << image.fileName();
    }
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), QStringList{QStringLiteral("--quiet"), QStringLiteral("--raw"),
                                                      QStringLiteral("-Sdisable"), QStringLiteral("-Sean13.enable")}
                                              + files);
    ASSERT_TRUE(zbar.waitForFinished(60000)) << "zbarimg (zbar-tools) is needed";
    const QStringList decoded = QString::fromLatin1(zbar.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(decoded, codes) << zbar.readAllStandardError().toStdString();
}

} // namespace
