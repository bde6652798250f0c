#include "depotrix/reports/ReportFields.h"

#include "depotrix/shell/gridstyle/FieldPresentation.h"

void ReportFields::text(const QString &name, const QString &label, int width, int size, bool visible) const
{
    addClientField(m_table, name, label, visible, width, size, ClientFieldKind::Text);
}

void ReportFields::number(const QString &name, const QString &label) const
{
    addClientField(m_table, name, label, true, 0, 0, ClientFieldKind::Number);
}
