/*
 * Maps a print format to the template shipped as a Qt resource and uses that mapping three ways:
 * to fill empty report rows of GG_BB, to load a template when no file is chosen, and to seed the
 * designer for a format without a file.
 */
#include "depotrix/shell/printing/DefaultTemplates.h"

#include "depotrix/shell/printing/TablePrint.h"
#include "depotrix/shell/printing/TemplateVariables.h"

#include "common/SqlValues.h"

#include <QFile>
#include <QStandardItemModel>

namespace {

QByteArray resourceContent(const QString &resource)
{
    QFile file(resource); // built into the program, so it opens
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

QString defaultTemplateResource(PrintFormatKind kind, const QString &shortName)
{
    // Report names match case-insensitively, but the resource path takes its spelling from
    // reportTemplateShortNames; a report not in that list has no shipped template.
    if (kind == PrintFormatKind::Report) {
        for (const QString &report : reportTemplateShortNames())
            if (report.compare(shortName, Qt::CaseInsensitive) == 0)
                return QStringLiteral(":/printing/reports/%1.dpt").arg(report);
        return {};
    }
    // Any other document short name falls back to the one document template.
    if (shortName.compare(QLatin1String("SPBQ"), Qt::CaseInsensitive) == 0)
        return QStringLiteral(":/printing/label.dpt");
    return QStringLiteral(":/printing/document.dpt");
}

void storeShippedReportTemplates(Database &db)
{
    const QString now = dateTimeText(db.serverNow());
    // Only rows whose FileData is NULL are filled, so a stored template is never overwritten, and
    // all filled rows share one server timestamp.
    for (const QString &shortName : reportTemplateShortNames())
        db.execute(
            QStringLiteral("UPDATE GG_BB SET FileData = ?, AddDate = ? WHERE ShortName = ? AND FileData IS NULL"),
            {resourceContent(defaultTemplateResource(PrintFormatKind::Report, shortName)), now, shortName});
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
        start.content = resourceContent(shipped);
    } else {
        TablePrintRequest table;
        table.title = name;
        start.content = writeTemplate(tableTemplate(table, QStandardItemModel()));
    }
    return start;
}
