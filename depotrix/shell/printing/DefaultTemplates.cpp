#include "depotrix/shell/printing/DefaultTemplates.h"

#include "depotrix/shell/printing/TablePrint.h"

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
        throw TemplateError(
            QStringLiteral("“%1”没有可用的打印格式。").arg(choice.fullName.isEmpty() ? shortName : choice.fullName));
    return loadTemplateFile(shipped);
}

StartingTemplate startingTemplate(PrintFormatKind kind, const QString &shortName, const QString &name)
{
    StartingTemplate start{safeFileNamePart(name) + u'.' + kTemplateExtension, {}};
    const QString shipped = defaultTemplateResource(kind, shortName);
    if (!shipped.isEmpty()) {
        QFile resource(shipped); // built into the program, so it opens
        resource.open(QIODevice::ReadOnly);
        start.content = resource.readAll();
    } else {
        TablePrintRequest table;
        table.title = name;
        start.content = writeTemplate(tableTemplate(table, QStandardItemModel()));
    }
    return start;
}
