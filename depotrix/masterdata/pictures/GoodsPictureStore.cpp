/*
 * Keeps one picture per goods code in SP_PIC, in the mode chosen at construction. Reads take the
 * PIC blob in database mode. In file mode they take the folder file resolved from the stored
 * FileName, or from the code's own file name. Both store paths end in storeJpeg, which inserts or
 * updates the row and, in file mode, writes the file before committing, so a failed file step
 * leaves the commit unreached. remove deletes the row and the file within one transaction.
 */
#include "depotrix/masterdata/pictures/GoodsPictureStore.h"

#include "depotrix/masterdata/pictures/PictureFiles.h"

#include "common/AtomicFile.h"
#include "common/Database.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSqlQuery>

#include <stdexcept>

// Only the value 1 selects files; every other number, unknown ones included, falls back to
// database mode.
PictureStorage pictureStorageFromSetting(int fs)
{
    return fs == int(PictureStorage::Files) ? PictureStorage::Files : PictureStorage::Database;
}

QByteArray encodeJpeg(const QImage &image)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // A null image and a failed encode both throw the same user message.
    if (image.isNull() || !image.save(&buffer, "JPG", kPictureJpegQuality))
        throw std::runtime_error("图片无法保存为JPEG格式");
    return jpeg;
}

GoodsPictureStore::GoodsPictureStore(Database &db, PictureStorage storage, QString folder)
    : m_db(db), m_storage(storage), m_folder(std::move(folder))
{
}

bool GoodsPictureStore::hasRow(const QString &goodsCode) const
{
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM SP_PIC WHERE SPBM = ?"), {goodsCode}).toInt() > 0;
}

QString GoodsPictureStore::storedFileName(const QString &goodsCode) const
{
    return m_db.scalar(QStringLiteral("SELECT FileName FROM SP_PIC WHERE SPBM = ?"), {goodsCode}).toString();
}

QString GoodsPictureStore::pictureFile(const QString &goodsCode) const
{
    // Database mode never has a file, so pictureData and remove skip the file system there; a
    // blank code has none either.
    if (m_storage != PictureStorage::Files || goodsCode.trimmed().isEmpty())
        return {};
    return resolvePictureFile(m_folder, storedFileName(goodsCode), goodsCode);
}

QByteArray GoodsPictureStore::pictureData(const QString &goodsCode) const
{
    if (goodsCode.trimmed().isEmpty())
        return {};
    if (m_storage == PictureStorage::Database)
        return m_db.scalar(QStringLiteral("SELECT PIC FROM SP_PIC WHERE SPBM = ?"), {goodsCode}).toByteArray();
    // In file mode, an empty resolved name or an unreadable file gives empty data, and
    // QImage::fromData makes that a null image.
    QFile file(pictureFile(goodsCode));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QImage GoodsPictureStore::picture(const QString &goodsCode) const
{
    return QImage::fromData(pictureData(goodsCode));
}

void GoodsPictureStore::storeImage(const QString &goodsCode, const QImage &image)
{
    storeJpeg(goodsCode, encodeJpeg(image));
}

void GoodsPictureStore::storeFile(const QString &goodsCode, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("无法读取文件%1").arg(path).toStdString());
    const QByteArray data = file.readAll();
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    // The reader detects the format from the data before read(). JPEG bytes are stored unchanged,
    // while any other format, a PNG for example, is re-encoded at quality 75.
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error(QStringLiteral("%1不是有效的图片文件").arg(path).toStdString());
    storeJpeg(goodsCode, format == "jpeg" || format == "jpg" ? data : encodeJpeg(image));
}

void GoodsPictureStore::storeJpeg(const QString &goodsCode, const QByteArray &jpeg)
{
    const bool files = m_storage == PictureStorage::Files;
    const QString fileName = files ? pictureFileNameFor(goodsCode) : QString();
    Transaction transaction(m_db);
    // In file mode PIC gets a null byte-array value and FileName carries the name; in database
    // mode FileName is an empty string.
    const QVariant blob = files ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(jpeg);
    if (hasRow(goodsCode))
        m_db.exec(QStringLiteral("UPDATE SP_PIC SET PIC = ?, FileName = ? WHERE SPBM = ?"),
                  {blob, fileName, goodsCode});
    else
        m_db.exec(QStringLiteral("INSERT INTO SP_PIC (SPBM, PIC, FileName) VALUES (?, ?, ?)"),
                  {goodsCode, blob, fileName});
    // Runs after the row is written but before commit, so a folder or write failure throws with
    // the transaction still uncommitted.
    if (files) {
        if (!QDir().mkpath(m_folder))
            throw std::runtime_error(QStringLiteral("无法建立图片文件夹%1").arg(m_folder).toStdString());
        // A differently cased file of the same name would be found before the new one.
        const QString older = resolvePictureFile(m_folder, fileName, goodsCode);
        const QString target = QDir(m_folder).filePath(fileName);
        // Only a file under another spelling is removed; a file at the exact target is replaced by
        // the atomic write.
        if (!older.isEmpty() && older != target)
            QFile::remove(older);
        writeFileAtomically(target, jpeg);
    }
    transaction.commit();
}

bool GoodsPictureStore::remove(const QString &goodsCode)
{
    // Resolved before the DELETE because resolution reads FileName from the very row being
    // deleted.
    const QString file = pictureFile(goodsCode);
    Transaction transaction(m_db);
    const int rows = m_db.execute(QStringLiteral("DELETE FROM SP_PIC WHERE SPBM = ?"), {goodsCode});
    if (!file.isEmpty() && !QFile::remove(file))
        throw std::runtime_error(QStringLiteral("无法删除图片文件%1").arg(file).toStdString());
    transaction.commit();
    // True when a row was deleted or a file existed. A code-named file without a row still counts,
    // and a file that cannot be deleted throws before commit.
    return rows > 0 || !file.isEmpty();
}
