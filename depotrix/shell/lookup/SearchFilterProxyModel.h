#pragma once

#include "depotrix/shell/lookup/SearchFilter.h"

#include <QSortFilterProxyModel>

#include <functional>

// Filters rows already loaded (the current-stock reports search their result without asking the
// database again). Columns are found by name: a CachedDataSet's field names, else the source's
// horizontal header text (the field name for SQL models); a resolver can map names differently.
class SearchFilterProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using ColumnResolver = std::function<int(const QString &column)>;

    explicit SearchFilterProxyModel(QObject *parent = nullptr) : QSortFilterProxyModel(parent) {}

    void setColumnResolver(ColumnResolver resolver);
    // An empty filter shows every row.
    void setSearchFilter(const SearchFilter &filter);
    const SearchFilter &searchFilter() const { return m_filter; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int columnOf(const QString &name) const;

    SearchFilter m_filter;
    ColumnResolver m_resolver;
};
