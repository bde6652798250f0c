#include "depotrix/masterdata/pictures/PictureFiles.h"

#include "depotrix/shell/printing/PrintFormats.h"

#include <QDir>
#include <QFileInfo>

QString pictureFolder(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Picture"));
}

QString pictureFileNameFor(const QString &goodsCode)
{
    return safeFileNamePart(goodsCode.trimmed()) + QStringLiteral(".JPG");
}

QString storedPictureName(const QString &storedFileName)
{
    QString name = storedFileName.trimmed();
    const qsizetype cut = qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (cut >= 0)
        name = name.mid(cut + 1);
    return safeFileNamePart(name);
}

QString resolvePictureFile(const QString &folder, const QString &storedFileName, const QString &goodsCode)
{
    if (goodsCode.trimmed().isEmpty())
        return {};
    const QString name = storedFileName.trimmed().isEmpty() ? pictureFileNameFor(goodsCode) : storedPictureName(storedFileName);
    if (name.isEmpty())
        return {};
    const QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}
