/*
 * Checks the two helpers behind file-mode pictures. pictureFileNameFor turns a goods code into one
 * file name ending in .JPG, with no separators. resolvePictureFile finds a stored or code-named
 * file inside the picture folder and nowhere else, returning an empty result otherwise. The
 * fixture gives each test a temporary root with the picture folder created beneath it, and touch
 * writes one-byte files for the lookups to find.
 */
#include "depotrix/masterdata/pictures/PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class GoodsPictureFilesTest : public ::testing::Test {
protected:
    // Creates the picture folder under the temporary root, so touch can write into it.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        folder = pictureFolder(root.path());
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    void touch(const QString &path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    QTemporaryDir root;
    QString folder;
};

TEST_F(GoodsPictureFilesTest, CodesBecomeOneHarmlessNameInsideThePictureFolder)
{
    struct Case {
        const char *code;
        const char *name;
    };
    // The cases show the mapping. Surrounding spaces are trimmed, and '%' itself is escaped as %25
    // so that A%2F1 cannot meet A/1. The characters /\:*?"<>| and tab become %XX, dots are escaped
    // only at the start or end of the name, and all other text is kept.
    const Case cases[] = {{"G01", "G01.JPG"},
                          {"A_1", "A_1.JPG"},
                          {"货品-1 (红)", "货品-1 (红).JPG"},
                          {"  货品1 ", "货品1.JPG"},
                          {"A/1", "A%2F1.JPG"},
                          {"A%2F1", "A%252F1.JPG"},
                          {"../../etc/passwd", "%2E%2E%2F..%2Fetc%2Fpasswd.JPG"},
                          {"a\\b:c", "a%5Cb%3Ac.JPG"},
                          {"..", "%2E%2E.JPG"},
                          {"A.", "A%2E.JPG"},
                          {"A.B", "A.B.JPG"},
                          {"a*b?c\"d<e>f|g\th", "a%2Ab%3Fc%22d%3Ce%3Ef%7Cg%09h.JPG"}};
    for (const Case &c : cases) {
        const QString name = pictureFileNameFor(QString::fromUtf8(c.code));
        EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.code;
        EXPECT_FALSE(name.contains(u'/') || name.contains(u'\\')) << c.code;
    }
}

// Codes that a plain replacement of unsafe characters would fold together ("A/1" and "A_1" both as
// A_1.JPG) each get a file of their own.
TEST_F(GoodsPictureFilesTest, DistinctCodesNeverShareAFileName)
{
    const char *codes[] = {"A/1",  "A_1", "A\\1", "A:1", "A%1", "A%2F1", "A%5F1", "A.",   "A",   "A..", "_A",  ".A",
                           "%2EA", "..",  "__",   "_.",  "A*1", "A?1",   "A|1",   "A\"1", "A<1", "A>1", "A\t1"};
    QHash<QString, QString> codeOfName;
    for (const char *code : codes) {
        const QString name = pictureFileNameFor(QString::fromUtf8(code));
        // Names are compared upper-cased, so two codes whose names differ only in letter case also
        // count as sharing a file.
        const auto known = codeOfName.constFind(name.toUpper());
        // The message reads known.value() only when the check fails, that is, only when known
        // points at an entry.
        EXPECT_TRUE(known == codeOfName.cend())
            << code << " and " << known.value().toStdString() << " share " << name.toStdString();
        codeOfName.insert(name.toUpper(), QString::fromUtf8(code));
    }
}

TEST_F(GoodsPictureFilesTest, StoredNamesAreReadInsideThePictureFolderOnly)
{
    touch(QDir(folder).filePath(QStringLiteral("G01.JPG")));
    touch(QDir(folder).filePath(QStringLiteral("shot.jpg")));
    touch(QDir(folder).filePath(QStringLiteral("passwd")));
    touch(QDir(root.path()).filePath(QStringLiteral("outside.jpg")));

    struct Case {
        const char *stored;
        const char *code;
        const char *expected; // bare name inside the folder, or "" for nothing
    };
    // A stored name counts only by its last path part. A name that climbs out of the folder, or
    // that names no existing file, gives an empty result.
    const Case cases[] = {
        {"", "G01", "G01.JPG"},                        // empty name: the code's file
        {"shot.jpg", "G01", "shot.jpg"},               // bare name
        {"C:\\Pictures\\shot.jpg", "G01", "shot.jpg"}, // a full path counts by its name only
        {"/etc/passwd", "G01", "passwd"},
        {"../outside.jpg", "G01", ""}, // never the file beside the folder
        {"..\\..\\outside.jpg", "G01", ""},
        {"missing.jpg", "G01", ""},
        {"", "G02", ""},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        const QString found = resolvePictureFile(folder, QString::fromUtf8(c.stored), QString::fromUtf8(c.code));
        // An empty expected name is compared against an empty QString.
        const QString expected = *c.expected ? QDir(folder).filePath(QString::fromUtf8(c.expected)) : QString();
        EXPECT_EQ(found, expected) << c.stored << " / " << c.code;
    }
}

// The lookup matches g01.jpg for code G01 and returns the name as it appears on disk.
TEST_F(GoodsPictureFilesTest, ACodeNamedFileIsFoundWhateverItsLetterCase)
{
    touch(QDir(folder).filePath(QStringLiteral("g01.jpg")));
    EXPECT_EQ(resolvePictureFile(folder, QString(), QStringLiteral("G01")),
              QDir(folder).filePath(QStringLiteral("g01.jpg")));
}

} // namespace
