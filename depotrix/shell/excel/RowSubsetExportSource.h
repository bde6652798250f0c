#pragma once

#include "depotrix/shell/excel/ExcelExport.h"

// Some rows of another export source, in the given order: what a filter on a loaded list lets through.
class RowSubsetExportSource : public ExportSource {
public:
    RowSubsetExportSource(const ExportSource &all, QList<int> rows) : m_all(all), m_rows(std::move(rows)) {}
    QList<ExportField> fields() const override { return m_all.fields(); }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int field) const override { return m_all.value(m_rows.at(row), field); }

private:
    const ExportSource &m_all;
    QList<int> m_rows;
};
