#pragma once

#include "depotrix/shell/printing/PrintRowSource.h"

#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/rights/FieldAccess.h"
#include "depotrix/shell/session/OperatorRights.h"

// The rows of a form's dataset as a print reads them: fields by their names, values as held (a
// number as Decimal, a date as QDateTime), hidden fields included. A field the operator may not read
// is not there, whatever a template names.
class DataSetRowSource : public PrintRowSource {
public:
    DataSetRowSource(const CachedDataSet &dataSet, const OperatorRights &state) : m_dataSet(dataSet), m_state(state) {}

    int rowCount() const override { return m_dataSet.rowCount(); }
    bool hasField(const QString &field) const override
    {
        const int index = m_dataSet.fieldIndex(field);
        return index >= 0 && mayReadField(m_state, m_dataSet.field(index));
    }
    QVariant value(int row, const QString &field) const override
    {
        if (row < 0 || row >= m_dataSet.rowCount() || !hasField(field))
            return {};
        return m_dataSet.value(row, field);
    }

private:
    const CachedDataSet &m_dataSet;
    const OperatorRights &m_state;
};
