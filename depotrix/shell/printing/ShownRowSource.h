#pragma once

#include "depotrix/shell/printing/PrintRowSource.h"

#include <QList>

class CachedDataSet;

// The rows of a result as its grid shows them, for a template to print: the given rows in their
// order, each field as the grid displays it (a ticked flag as "√"). Fields concealed from the operator
// (costs he may not see) are not there, whatever the template names; fields merely left out of the
// column layout are.
class ShownRowSource : public PrintRowSource {
public:
    ShownRowSource(const CachedDataSet &dataSet, QList<int> rows);

    int rowCount() const override { return int(m_rows.size()); }
    bool hasField(const QString &field) const override { return fieldIndex(field) >= 0; }
    QVariant value(int row, const QString &field) const override;

private:
    int fieldIndex(const QString &field) const;

    const CachedDataSet &m_dataSet;
    QList<int> m_rows;
};
