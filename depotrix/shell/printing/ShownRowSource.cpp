/*
 * Wraps a cached data set as a print row source: row numbers index the given list of shown rows,
 * and a concealed field counts as absent for both hasField and value.
 */
#include "depotrix/shell/printing/ShownRowSource.h"

#include "depotrix/shell/data/CachedDataSet.h"

ShownRowSource::ShownRowSource(const CachedDataSet &dataSet, QList<int> rows)
    : m_dataSet(dataSet), m_rows(std::move(rows))
{
}

int ShownRowSource::fieldIndex(const QString &field) const
{
    const int index = m_dataSet.fieldIndex(field);
    return index >= 0 && !m_dataSet.field(index).concealed ? index : -1;
}

QVariant ShownRowSource::value(int row, const QString &field) const
{
    const int index = fieldIndex(field);
    if (index < 0 || row < 0 || row >= m_rows.size())
        return {};
    const int shown = m_rows.at(row);
    // A flag prints as a tick or as nothing, not as its display text.
    if (m_dataSet.field(index).kind == FieldKind::Flag)
        return m_dataSet.data(m_dataSet.index(shown, index), Qt::CheckStateRole).toInt() == Qt::Checked
                   ? QStringLiteral("√")
                   : QString();
    return m_dataSet.displayText(shown, index);
}
