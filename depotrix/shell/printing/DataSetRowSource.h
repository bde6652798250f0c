#pragma once

#include "depotrix/shell/printing/PrintRowSource.h"

#include "depotrix/shell/data/CachedDataSet.h"

// The rows of a form's dataset as a print reads them: fields by their names, values as held (a
// number as Decimal, a date as QDateTime), hidden fields included.
class DataSetRowSource : public PrintRowSource {
public:
    explicit DataSetRowSource(const CachedDataSet &dataSet) : m_dataSet(dataSet) {}

    int rowCount() const override { return m_dataSet.rowCount(); }
    bool hasField(const QString &field) const override { return m_dataSet.hasField(field); }
    QVariant value(int row, const QString &field) const override
    {
        if (row < 0 || row >= m_dataSet.rowCount() || !m_dataSet.hasField(field))
            return {};
        return m_dataSet.value(row, field);
    }

private:
    const CachedDataSet &m_dataSet;
};
