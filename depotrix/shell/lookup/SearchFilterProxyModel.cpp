/*
 * Filters a source model's rows through a SearchFilter, reading each named column from the source
 * row.
 */
#include "depotrix/shell/lookup/SearchFilterProxyModel.h"

#include "depotrix/shell/data/CachedDataSet.h"

void SearchFilterProxyModel::setSearchFilter(const SearchFilter &filter)
{
    m_filter = filter;
    // Runs filterAcceptsRow again over every source row under the new filter.
    invalidateFilter();
}

// A CachedDataSet answers by field name. Other models are searched by header text, ignoring case,
// and -1 means no such column.
int SearchFilterProxyModel::columnOf(const QString &name) const
{
    const QAbstractItemModel *source = sourceModel();
    if (const auto *dataSet = qobject_cast<const CachedDataSet *>(source))
        return dataSet->fieldIndex(name);
    for (int column = 0; column < source->columnCount(); ++column)
        if (source->headerData(column, Qt::Horizontal).toString().compare(name, Qt::CaseInsensitive) == 0)
            return column;
    return -1;
}

bool SearchFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_filter.isEmpty())
        return true;
    const QAbstractItemModel *source = sourceModel();
    return m_filter.matches([&](const QString &name) -> QVariant {
        const int column = columnOf(name);
        // A column that is absent yields a null value, which never matches.
        if (column < 0)
            return {};
        return source->data(source->index(sourceRow, column, sourceParent));
    });
}
