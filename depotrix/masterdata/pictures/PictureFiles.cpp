#include "depotrix/masterdata/pictures/PictureFiles.h"

#include "depotrix/shell/printing/PrintFormats.h"

#include <QDir>
#include <QFileInfo>

QString pictureFolder(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Picture"));
}

namespace {

// What a file name cannot hold (or holds only on some systems), and the escape itself.
bool needsEscape(QChar c)
{
    return c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|%").contains(c);
}

} // namespace

// Each character a name cannot hold, each '%', and the dots that would begin a name ("..", a hidden
// file) or vanish from its end become '%' and two upper-case hex digits, so that two codes never
// share a file (codes differ in more than letter case); any other code is its own name.
QString pictureFileNameFor(const QString &goodsCode)
{
    const QString code = goodsCode.trimmed();
    qsizetype leadingDots = 0;
    while (leadingDots < code.size() && code.at(leadingDots) == u'.')
        ++leadingDots;
    qsizetype plainEnd = code.size();
    while (plainEnd > leadingDots && code.at(plainEnd - 1) == u'.')
        --plainEnd;
    QString name;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (needsEscape(c) || i < leadingDots || i >= plainEnd)
            name += u'%' + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            name += c;
    }
    return name + QStringLiteral(".JPG");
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
    const QString name = storedFileName.trimmed().isEmpty() ? pictureFileNameFor(goodsCode)
                                                            : storedPictureName(storedFileName);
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
