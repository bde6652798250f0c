#pragma once

#include "depotrix/shell/printing/PrintFormats.h"

#include <QList>
#include <QString>

// What the designer tells about the names a format's template may use.
struct TemplateName {
    QString name;    // as written in brackets: "TITLE", "BM_SP.\"字段\"", "KCSL"
    QString meaning; // the caption or what it stands for; empty when the name says it
    bool operator==(const TemplateName &) const = default;
};

// The fields of a format's data rows, as its shipped template prints them: each detail field with
// the caption of the column above it, and the names the detail texts use (a label's [SPMC]).
QList<TemplateName> templateRowFields(PrintFormatKind kind, const QString &shortName);

// The variables of the format with their meaning: a report's own (their names say it), a document
// print's (TITLE, DXJE, BM_SP."字段" ...), and the page's.
QList<TemplateName> templateVariables(PrintFormatKind kind, const QString &shortName);

// Both, as the designer lists them under its editor.
QString templateNamesText(PrintFormatKind kind, const QString &shortName);
