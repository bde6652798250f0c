/*
 * Checks GoodsPictureStore in both storage modes, the picture caption and the remembered dialog
 * size. In Database mode the JPEG bytes go into SP_PIC.PIC and no picture folder is made. In Files
 * mode the picture goes into the picture folder, the row keeps FileName with PIC null, and a
 * chosen JPEG is copied byte for byte. Images and chosen files are stored as JPEG, and remove
 * deletes the row and the picture. The caption test reads KC_KCDTB rows it inserts itself, and the
 * dialog-size test uses only an ini file.
 */
#include "depotrix/masterdata/pictures/GoodsPictureStore.h"
#include "depotrix/masterdata/pictures/PictureCaption.h"
#include "depotrix/masterdata/pictures/PictureDialogSize.h"
#include "depotrix/masterdata/pictures/PictureFiles.h"

#include "depotrix/shell/session/LoginState.h"

#include "common/Database.h"
#include "common/IniFile.h"
#include "testsupport/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A plain 64x48 image, so stored pictures can be checked by size and by one colour channel.
QImage testImage(QColor colour = Qt::red)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QByteArray formatOf(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    return QImageReader(&buffer).format();
}

class GoodsPictureStoreTest : public testsupport::AccountSetTest {
protected:
    // Only computes the picture folder path without creating it, which lets the Database-mode test
    // show that it never appears.
    void prepare() override
    {
        ASSERT_TRUE(root.isValid());
        folder = pictureFolder(root.path());
    }
    GoodsPictureStore store(PictureStorage storage) { return GoodsPictureStore(db(), storage, folder); }
    // Saves into the temporary root, outside the picture folder, to act as a file the user picks.
    QString writeFile(const QString &name, const QImage &image, const char *format)
    {
        const QString path = QDir(root.path()).filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    // Reads one column of the SP_PIC row for code. The field name is spliced into the SQL while
    // the code is bound, so only the test's fixed field names go in.
    QVariant column(const QString &code, const QString &field)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM SP_PIC WHERE SPBM = ?").arg(field), {code});
    }
    int rows() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM SP_PIC")).toInt(); }

    QTemporaryDir root;
    QString folder;
};

TEST_P(GoodsPictureStoreTest, DatabaseModeKeepsTheJpegInTheBlob)
{
    GoodsPictureStore pictures = store(PictureStorage::Database);
    pictures.storeImage(QStringLiteral("G01"), testImage());

    const QByteArray blob = column(QStringLiteral("G01"), QStringLiteral("PIC")).toByteArray();
    EXPECT_EQ(formatOf(blob), "jpeg");
    const QImage shown = pictures.picture(QStringLiteral("G01"));
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(64, 48));
    EXPECT_FALSE(QDir(folder).exists()) << "nothing is written as a file";

    // Storing G01 a second time keeps one row and the later blue image.
    pictures.storeImage(QStringLiteral("G01"), testImage(Qt::blue));
    EXPECT_EQ(rows(), 1) << "one row per goods item";
    EXPECT_GT(qBlue(pictures.picture(QStringLiteral("G01")).pixel(10, 10)), 200);
}

TEST_P(GoodsPictureStoreTest, AChosenFileIsStoredAsJpegInEitherMode)
{
    // A PNG input reads back as a 64x48 JPEG in both modes.
    const QString png = writeFile(QStringLiteral("chosen.png"), testImage(), "PNG");
    for (PictureStorage storage : {PictureStorage::Database, PictureStorage::Files}) {
        GoodsPictureStore pictures = store(storage);
        pictures.storeFile(QStringLiteral("G02"), png);
        EXPECT_EQ(formatOf(pictures.pictureData(QStringLiteral("G02"))), "jpeg") << int(storage);
        EXPECT_EQ(pictures.picture(QStringLiteral("G02")).size(), QSize(64, 48)) << int(storage);
    }
}

// A .jpg name does not make text a picture: storeFile throws std::runtime_error and no SP_PIC row
// is written.
TEST_P(GoodsPictureStoreTest, AFileThatIsNoPictureIsRefusedAndNothingIsWritten)
{
    const QString path = QDir(root.path()).filePath(QStringLiteral("notes.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    EXPECT_THROW(store(PictureStorage::Database).storeFile(QStringLiteral("G01"), path), std::runtime_error);
    EXPECT_EQ(rows(), 0);
}

// File mode copies a JPEG unchanged to G01.JPG in the folder, records that name in FileName and
// leaves PIC null. pictureFile then returns the full target path.
TEST_P(GoodsPictureStoreTest, FileModeCopiesTheChosenFileIntoThePictureFolderUnderTheCodesName)
{
    const QString jpeg = writeFile(QStringLiteral("elsewhere.jpg"), testImage(), "JPG");
    GoodsPictureStore pictures = store(PictureStorage::Files);
    pictures.storeFile(QStringLiteral("G01"), jpeg);

    const QString target = QDir(folder).filePath(QStringLiteral("G01.JPG"));
    EXPECT_TRUE(QFileInfo(target).isFile());
    EXPECT_EQ(column(QStringLiteral("G01"), QStringLiteral("FileName")).toString(), QStringLiteral("G01.JPG"));
    EXPECT_TRUE(column(QStringLiteral("G01"), QStringLiteral("PIC")).isNull());
    QFile copy(target);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    QFile original(jpeg);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), original.readAll()) << "a JPEG is kept as it is";
    EXPECT_EQ(pictures.pictureFile(QStringLiteral("G01")), target);
}

TEST_P(GoodsPictureStoreTest, FileModeWritesACodeWithSeparatorsInsideThePictureFolder)
{
    GoodsPictureStore pictures = store(PictureStorage::Files);
    // The code ../../G9 still yields exactly one file inside the folder and no JPG in the root,
    // and reading by the same code finds it.
    pictures.storeImage(QStringLiteral("../../G9"), testImage());
    const QStringList inFolder = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(inFolder.size(), 1);
    EXPECT_EQ(QDir(root.path()).entryList({QStringLiteral("*.JPG")}, QDir::Files).size(), 0);
    EXPECT_FALSE(pictures.picture(QStringLiteral("../../G9")).isNull());
}

// The user's steps: goods "A/1" and "A_1" each get a picture in file mode; each keeps its own.
TEST_P(GoodsPictureStoreTest, FileModeKeepsThePicturesOfCodesThatLookAlikeApart)
{
    GoodsPictureStore pictures = store(PictureStorage::Files);
    pictures.storeImage(QStringLiteral("A/1"), testImage(Qt::red));
    pictures.storeImage(QStringLiteral("A_1"), testImage(Qt::blue));

    // The two codes get two files and two different FileName values, each reading back its own
    // colour.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
    EXPECT_NE(column(QStringLiteral("A/1"), QStringLiteral("FileName")),
              column(QStringLiteral("A_1"), QStringLiteral("FileName")));
    EXPECT_EQ(QColor(pictures.picture(QStringLiteral("A/1")).pixel(5, 5)).red() > 200, true)
        << "A/1 keeps its red picture";
    EXPECT_EQ(QColor(pictures.picture(QStringLiteral("A_1")).pixel(5, 5)).blue() > 200, true);

    // Removing A_1 must leave the file that A/1 reads.
    EXPECT_TRUE(pictures.remove(QStringLiteral("A_1")));
    EXPECT_FALSE(pictures.picture(QStringLiteral("A/1")).isNull()) << "removing one leaves the other's file";
}

// A G01.JPG placed with no SP_PIC row is still shown. remove deletes it and returns true, and a
// second remove returns false.
TEST_P(GoodsPictureStoreTest, FileModeShowsTheCodeNamedFileWithoutARowAndDeleteRemovesIt)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(testImage().save(QDir(folder).filePath(QStringLiteral("G01.JPG")), "JPG"));
    GoodsPictureStore pictures = store(PictureStorage::Files);
    EXPECT_FALSE(pictures.hasRow(QStringLiteral("G01")));
    EXPECT_FALSE(pictures.picture(QStringLiteral("G01")).isNull());

    EXPECT_TRUE(pictures.remove(QStringLiteral("G01")));
    EXPECT_TRUE(pictures.picture(QStringLiteral("G01")).isNull());
    EXPECT_FALSE(pictures.remove(QStringLiteral("G01"))) << "nothing left to remove";
}

// In Database mode, remove drops G01's row and picture while G02's row stays.
TEST_P(GoodsPictureStoreTest, DeleteRemovesTheRowAndThePicture)
{
    GoodsPictureStore pictures = store(PictureStorage::Database);
    pictures.storeImage(QStringLiteral("G01"), testImage());
    pictures.storeImage(QStringLiteral("G02"), testImage());
    EXPECT_TRUE(pictures.remove(QStringLiteral("G01")));
    EXPECT_FALSE(pictures.hasRow(QStringLiteral("G01")));
    EXPECT_TRUE(pictures.picture(QStringLiteral("G01")).isNull());
    EXPECT_TRUE(pictures.hasRow(QStringLiteral("G02"))) << "other goods keep theirs";
}

TEST_P(GoodsPictureStoreTest, CaptionShowsTheStockOfTheWarehouseOrNothing)
{
    // Batches 1.5 and 1 make G01's stock in warehouse 01 equal 2.5, shown with qtyDecimals 2 as
    // 2.50. G02's zero stock and G03's absent stock both show 无, as does G01', whose quote only
    // makes it an unknown code. An empty warehouse gives the caption with no stock part.
    db().exec(QStringLiteral("DELETE FROM KC_KCDTB"));
    db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE) VALUES ('01', 'G01', 'A', 1.5, 0)"));
    db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE) VALUES ('01', 'G01', 'B', 1, 0)"));
    db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE) VALUES ('01', 'G02', 'A', 0, 0)"));
    LoginState state;
    state.qtyDecimals = 2;
    struct Case {
        const char *code;
        const char *warehouse;
        const char *caption;
    };
    const Case cases[] = {{"G01", "", "货品图片(例)"},
                          {"G01", "01", "货品图片(例) - 库存数量:2.50"},
                          {"G02", "01", "货品图片(例) - 库存数量:无"},
                          {"G03", "01", "货品图片(例) - 库存数量:无"},
                          {"G01'", "01", "货品图片(例) - 库存数量:无"}};
    for (const Case &c : cases)
        EXPECT_EQ(goodsPictureCaption(db(), state, QString::fromUtf8(c.code), QString::fromUtf8(c.warehouse)),
                  QString::fromUtf8(c.caption))
            << c.code << " " << c.warehouse;
}

INSTANTIATE_ON_BOTH_ENGINES(GoodsPictureStoreTest);

// With nothing stored the size reads as 512x391, and a stored 400x300 also reads as 512x391.
// 800x600 and 512x391 read back as written.
TEST(GoodsPictureDialogSize, SmallStoredSizesAreRaisedAndOnlyAWrittenSizeChangesTheFile)
{
    QTemporaryDir dir;
    IniFile settings(QDir(dir.path()).filePath(QStringLiteral("Default.ini")));
    EXPECT_EQ(pictureDialogSize(settings), QSize(512, 391));
    rememberPictureDialogSize(settings, QSize(400, 300));
    EXPECT_EQ(pictureDialogSize(settings), QSize(512, 391));
    rememberPictureDialogSize(settings, QSize(800, 600));
    EXPECT_EQ(pictureDialogSize(settings), QSize(800, 600));
    rememberPictureDialogSize(settings, QSize(512, 391));
    EXPECT_EQ(pictureDialogSize(settings), QSize(512, 391));
}

} // namespace
