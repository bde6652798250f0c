/*
 * Presents a CachedDataSet to the Excel export as an ExportSource, reading field descriptions and
 * values from the referenced dataset on each call rather than holding rows of its own. fields()
 * maps each field's kind to an export kind and marks hidden or concealed fields invisible, and
 * value() returns null for a concealed field whatever the dataset holds.
 */
#include "depotrix/shell/excel/DataSetExportSource.h"

#include "depotrix/shell/data/CachedDataSet.h"

QList<ExportField> DataSetExportSource::fields() const
{
    QList<ExportField> result;
    for (int i = 0; i < m_dataSet.fieldCount(); ++i) {
        const DataField &f = m_dataSet.field(i);
        ExportField e;
        // Each '|' in the caption becomes a space, so a caption "A|B" is labelled "A B".
        e.label = f.caption().replace(u'|', u' ');
        e.showsTimeOfDay = f.exportsTimeOfDay;
        e.visible = f.visible && !f.concealed;
        switch (f.kind) {
        case FieldKind::Integer:
            e.kind = ExportFieldKind::Integer;
            break;
        case FieldKind::Number:
            e.kind = ExportFieldKind::Float;
            break;
        case FieldKind::DateTime:
            // The field, not the grid's display format, decides whether the time of day is exported:
            // grid styles show every date-time as a date.
            e.kind = ExportFieldKind::DateTime;
            break;
        default:
            e.kind = ExportFieldKind::Text;
        }
        result.append(e);
    }
    return result;
}

int DataSetExportSource::rowCount() const
{
    return m_dataSet.rowCount();
}

QVariant DataSetExportSource::value(int row, int field) const
{
    // Concealed fields are already invisible in fields(); the null here means a caller that
    // ignores visibility still gets nothing for them.
    if (m_dataSet.field(field).concealed)
        return {};
    return m_dataSet.value(row, field);
}
