#pragma once

#include "depotrix/shell/printing/PrintFormats.h"
#include "depotrix/shell/printing/ReportTemplate.h"

// The templates the program ships: one for every document kind (the title comes from the [TITLE]
// variable), one for goods labels (short name "SPBQ") and one for every report with a print format,
// laid out like its plain table. A new account set keeps the reports' ones in GG_BB, so that its
// reports print through them; a report whose format has no template prints as a plain table.

// The shipped template of a format, or empty when none is shipped.
QString defaultTemplateResource(PrintFormatKind kind, const QString &shortName);

// Stores the shipped report templates in the GG_BB rows of their short names that hold no template
// yet, dated now. Throws DbError.
void storeShippedReportTemplates(Database &db);

// The template a print uses: the resolved file when there is one, else the shipped default. Throws
// TemplateError (with the message for the user) when the file cannot be used, or when there is
// neither.
ReportTemplate loadPrintTemplate(const PrintFormatChoice &choice, PrintFormatKind kind, const QString &shortName);

// The template designing a format starts from when it has no file yet: the shipped template of the
// format, else the plain table look with the format's name as title, to be saved as the bare file name
// `name`.dpt. Nothing is written: the file is made when the designer saves it.
struct StartingTemplate {
    QString fileName;
    QByteArray content;
};
StartingTemplate startingTemplate(PrintFormatKind kind, const QString &shortName, const QString &name);
