#pragma once

#include <QSortFilterProxyModel>

class CachedDataSet;

// The columns of a dataset that the user sees (hidden and concealed fields left out), with check
// boxes as "√": what a print or a copy of a grid may show.
class ShownColumnsModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ShownColumnsModel(CachedDataSet &dataSet, QObject *parent = nullptr);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex &sourceParent) const override;

private:
    CachedDataSet &m_dataSet;
};
