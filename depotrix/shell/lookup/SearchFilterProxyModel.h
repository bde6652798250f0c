#pragma once

#include "depotrix/shell/lookup/SearchFilter.h"

#include <QSortFilterProxyModel>

// Filters rows already loaded (the current-stock reports search their result without asking the
// database again). Columns are found by name: a CachedDataSet's field names, else the source's
// horizontal header text (the field name for SQL models).
class SearchFilterProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit SearchFilterProxyModel(QObject *parent = nullptr) : QSortFilterProxyModel(parent) {}

    // An empty filter shows every row.
    void setSearchFilter(const SearchFilter &filter);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int columnOf(const QString &name) const;

    SearchFilter m_filter;
};
