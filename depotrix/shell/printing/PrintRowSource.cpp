/*
 * Two sources of print rows: MemoryRowSource holds a field list and value rows, and ModelRowSource
 * reads an item model, taking field names from its horizontal headers. Both find a field by a
 * case-insensitive linear scan in which the first match wins. An unknown field or a row or column
 * out of range yields an invalid QVariant instead of failing.
 */
#include "depotrix/shell/printing/PrintRowSource.h"

MemoryRowSource::MemoryRowSource(QStringList fields, QList<QVariantList> rows)
    : m_fields(std::move(fields)), m_rows(std::move(rows))
{
}

int MemoryRowSource::indexOf(const QString &field) const
{
    // With duplicate field names the first one wins.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant MemoryRowSource::value(int row, const QString &field) const
{
    const int column = indexOf(field);
    // A row shorter than the field list gives an invalid value for its missing columns instead of
    // reading past its end.
    if (column < 0 || row < 0 || row >= m_rows.size() || column >= m_rows.at(row).size())
        return {};
    return m_rows.at(row).at(column);
}

ModelRowSource::ModelRowSource(const QAbstractItemModel &model, int valueRole, int fieldRole)
    : m_model(&model), m_valueRole(valueRole), m_fieldRole(fieldRole)
{
}

int ModelRowSource::rowCount() const
{
    // The QPointer turns null once the model is destroyed, and from then on the source has no rows
    // and no fields.
    return m_model ? m_model->rowCount() : 0;
}

QString ModelRowSource::fieldName(int column) const
{
    return m_model ? m_model->headerData(column, Qt::Horizontal, m_fieldRole).toString() : QString();
}

int ModelRowSource::column(const QString &field) const
{
    if (!m_model)
        return -1;
    // Every lookup scans all the header cells, so each value read costs one pass over the columns.
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (fieldName(c).compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QVariant ModelRowSource::value(int row, const QString &field) const
{
    const int c = column(field);
    if (c < 0 || row < 0 || row >= rowCount())
        return {};
    return m_model->data(m_model->index(row, c), m_valueRole);
}
