#pragma once

#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/values/LineArithmetic.h"

// A document line as the line arithmetic sees it, written as plain stores: for bulk fills that run
// with the document's recalculation off.
class PlainLineFields : public LineFields {
public:
    PlainLineFields(CachedDataSet &lines, int row) : m_lines(lines), m_row(row) {}
    Decimal value(const QString &name) const override { return m_lines.decimal(m_row, name); }
    void setValue(const QString &name, Decimal value) override
    {
        m_lines.setValue(m_row, name, QVariant::fromValue(value));
    }

private:
    CachedDataSet &m_lines;
    int m_row;
};
