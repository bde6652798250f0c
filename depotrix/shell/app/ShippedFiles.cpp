/*
 * Writes the files the program carries into the program folder when they are missing, and leaves
 * files that are already there alone. manualPath builds the manual's file name and refuses labels
 * that could leave the folder. ensureManual writes the shipped manual only when that path is free.
 * installShippedFiles adds the initial data under ShareDATA and swallows its errors.
 */
#include "depotrix/shell/app/ShippedFiles.h"

#include "depotrix/shell/app/ResourceFile.h"
#include "depotrix/shell/catalogue/InitialData.h"

#include <QDir>
#include <QFileInfo>

QString manualPath(const QString &programFolder, const QString &productTitle, const QString &editionLabel)
{
    // Title and label come from the settings file.
    for (const QString &part : {productTitle, editionLabel})
        if (part.contains(u'/') || part.contains(u'\\') || part.contains(QLatin1String("..")))
            return {};
    return QDir(programFolder)
        .filePath(productTitle + QStringLiteral("操作手册-") + editionLabel + QStringLiteral(".htm"));
}

QString ensureManual(const QString &programFolder, const QString &productTitle, const QString &editionLabel)
{
    const QString path = manualPath(programFolder, productTitle, editionLabel);
    // An existing manual is never overwritten, and a failed write is ignored; the path is returned
    // either way.
    if (!path.isEmpty() && !QFileInfo::exists(path))
        writeResourceToFile(QStringLiteral(":/help/manual.htm"), path);
    return path;
}

void installShippedFiles(const QString &programFolder, const QString &productTitle, const QString &editionLabel)
{
    ensureManual(programFolder, productTitle, editionLabel);
    try {
        InitialData::installMissing(QDir(programFolder).filePath(QStringLiteral("ShareDATA")));
    } catch (const std::exception &) {
        // Creating an account set installs them again and reports what it cannot write.
    }
}
