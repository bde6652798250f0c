#pragma once

#include "depotrix/shell/excel/ExcelExport.h"

class CachedDataSet;

// A dataset as the Excel export sees it: its fields in column order (hidden and concealed ones
// marked invisible, so cost columns never leave the program) and its rows.
class DataSetExportSource : public ExportSource {
public:
    explicit DataSetExportSource(const CachedDataSet &dataSet) : m_dataSet(dataSet) {}
    QList<ExportField> fields() const override;
    int rowCount() const override;
    QVariant value(int row, int field) const override;

private:
    const CachedDataSet &m_dataSet;
};
