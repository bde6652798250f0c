#include "depotrix/shell/printing/DefaultTemplates.h"

#include "depotrix/shell/printing/TablePrint.h"

#include "common/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QStandardItemModel>

QString defaultTemplateResource(PrintFormatKind kind, const QString &shortName)
{
    if (kind != PrintFormatKind::Document)
        return {};
    if (shortName.compare(QLatin1String("SPBQ"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(":/printing/label.dpt");
    return QStringLiteral(":/printing/document.dpt");
}

ReportTemplate loadPrintTemplate(const PrintFormatChoice &choice, PrintFormatKind kind, const QString &shortName)
{
    if (!choice.fileName.isEmpty())
        return loadTemplateFile(choice.fileName);
    const QString shipped = defaultTemplateResource(kind, shortName);
    if (shipped.isEmpty())
        throw TemplateError(QStringLiteral("“%1”没有可用的打印格式。").arg(choice.fullName.isEmpty() ? shortName : choice.fullName));
    return loadTemplateFile(shipped);
}

QString writeStartingTemplate(const QString &folder, PrintFormatKind kind, const QString &shortName, const QString &name)
{
    const QString fileName = safeFileNamePart(name) + u'.' + kTemplateExtension;
    const QString path = QDir(folder).filePath(fileName);
    if (QFile::exists(path))
        return fileName;
    QByteArray content;
    const QString shipped = defaultTemplateResource(kind, shortName);
    if (!shipped.isEmpty()) {
        QFile resource(shipped);  // built into the program, so it opens
        resource.open(QIODevice::ReadOnly);
        content = resource.readAll();
    } else {
        TablePrintRequest table;
        table.title = name;
        content = writeTemplate(tableTemplate(table, QStandardItemModel()));
    }
    QDir().mkpath(folder);  // a folder that cannot be made fails the write, which says so
    writeFileAtomically(path, content);
    return fileName;
}
