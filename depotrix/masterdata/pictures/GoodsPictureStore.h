#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class Database;

// Where the installation keeps goods pictures (Default.ini [Public] FS).
enum class PictureStorage { Database = 0, Files = 1 };
PictureStorage pictureStorageFromSetting(int fs);

// Pictures are stored as JPEG of quality 75.
inline constexpr int kPictureJpegQuality = 75;
QByteArray encodeJpeg(const QImage &image);

// The one picture of each goods item: SP_PIC (SPBM, PIC, FileName). In database mode the JPEG data lie
// in PIC; in file mode the picture is a file of the picture folder, named from the goods code, and
// FileName holds that bare name. Every write is one transaction; failures throw (DbError, or
// std::runtime_error with a message for the user).
//
//     GoodsPictureStore store(db, pictureStorageFromSetting(state.pictureStorage), pictureFolder(programFolder));
//     store.storeImage("G01", photo);
//     const QImage shown = store.picture("G01");   // null when there is none
class GoodsPictureStore {
public:
    GoodsPictureStore(Database &db, PictureStorage storage, QString folder);

    // Whether SP_PIC has a row for the goods item.
    bool hasRow(const QString &goodsCode) const;
    // The stored picture's bytes as they lie in the blob or the file; empty when there is none. In file
    // mode a code-named file counts even without a row.
    QByteArray pictureData(const QString &goodsCode) const;
    QImage picture(const QString &goodsCode) const;
    // The picture file in file mode (empty when there is none, and always in database mode).
    QString pictureFile(const QString &goodsCode) const;

    // Stores `image` as the goods item's JPEG.
    void storeImage(const QString &goodsCode, const QImage &image);
    // Stores a chosen picture file: a JPEG as it is, any other image as JPEG. In file mode the picture
    // is copied into the picture folder under the goods item's name, wherever it was chosen from.
    void storeFile(const QString &goodsCode, const QString &path);
    // Removes the row and, in file mode, the goods item's file in the picture folder; true when there
    // was anything to remove.
    bool remove(const QString &goodsCode);

private:
    void storeJpeg(const QString &goodsCode, const QByteArray &jpeg);
    QString storedFileName(const QString &goodsCode) const;

    Database &m_db;
    PictureStorage m_storage;
    QString m_folder;
};
