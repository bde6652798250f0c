#pragma once

#include "depotrix/shell/excel/ExcelExport.h"

#include <QList>
#include <QVariant>

// An export source over rows written out in a test.
class TableSource : public ExportSource {
public:
    QList<ExportField> fields() const override { return m_fields; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int field) const override { return m_rows[row][field]; }

    QList<ExportField> m_fields;
    QList<QVariantList> m_rows;
};
