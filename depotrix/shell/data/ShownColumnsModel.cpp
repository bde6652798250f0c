/*
 * Proxies a CachedDataSet, leaving out the columns whose field is hidden or concealed and showing
 * flag fields as a tick mark.
 */
#include "depotrix/shell/data/ShownColumnsModel.h"

#include "depotrix/shell/data/CachedDataSet.h"

ShownColumnsModel::ShownColumnsModel(CachedDataSet &dataSet, QObject *parent)
    : QSortFilterProxyModel(parent), m_dataSet(dataSet)
{
    setSourceModel(&dataSet);
    // The column filter runs again whenever the dataset's fields change, since visibility is held
    // in the fields.
    connect(&dataSet, &CachedDataSet::fieldsChanged, this, [this] { invalidateColumnsFilter(); });
}

bool ShownColumnsModel::filterAcceptsColumn(int sourceColumn, const QModelIndex &) const
{
    const DataField &f = m_dataSet.field(sourceColumn);
    return f.visible && !f.concealed;
}

QVariant ShownColumnsModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole && index.isValid()) {
        const int column = mapToSource(index).column();
        if (m_dataSet.field(column).kind == FieldKind::Flag)
            return QSortFilterProxyModel::data(index, Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("√")
                                                                                                 : QString();
    }
    return QSortFilterProxyModel::data(index, role);
}
