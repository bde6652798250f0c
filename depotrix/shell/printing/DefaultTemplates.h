#pragma once

#include "depotrix/shell/printing/PrintFormats.h"
#include "depotrix/shell/printing/ReportTemplate.h"

// The templates the program ships: one for every document kind (the title comes from the [TITLE]
// variable) and one for goods labels (short name "SPBQ"). Reports without a template of their own
// print as plain tables instead.

// The shipped template of a format, or empty when none is shipped.
QString defaultTemplateResource(PrintFormatKind kind, const QString &shortName);

// The template a print uses: the resolved file when there is one, else the shipped default. Throws
// TemplateError (with the message for the user) when the file cannot be used, or when there is
// neither.
ReportTemplate loadPrintTemplate(const PrintFormatChoice &choice, PrintFormatKind kind, const QString &shortName);

// The template designing a format starts from when it has no file yet: the shipped template of a
// document, the plain table look with the format's name as title for a report, to be saved as the bare
// file name `name`.dpt. Nothing is written: the file is made when the designer saves it.
struct StartingTemplate {
    QString fileName;
    QByteArray content;
};
StartingTemplate startingTemplate(PrintFormatKind kind, const QString &shortName, const QString &name);
