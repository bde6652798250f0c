#pragma once

#include "depotrix/shell/printing/PrintFormats.h"
#include "depotrix/shell/printing/ReportLayout.h"

#include <QList>
#include <QString>
#include <QStringList>

// A variable a report answers in its template, with its value from the report's last computation.
struct TemplateVariable {
    QString name;
    QString value;
    bool operator==(const TemplateVariable &) const = default;
};
using TemplateVariables = QList<TemplateVariable>;

// Answers the given names (letter case ignored); any other name gets no value.
VariableResolver variableResolver(TemplateVariables variables);

// The names a template of the format may use besides the row's fields, [PAGE#] and [TOTALPAGES]: a
// report's own (起始日期, 截止日期, 仓库 ...), or what a document print answers (TITLE, DXJE,
// BM_SP."MC" ...). Empty for a report without a template.
QStringList templateVariableNames(PrintFormatKind kind, const QString &shortName);

// The short names of the reports that print through a template, in the order of their formats.
QStringList reportTemplateShortNames();
