#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>

#include <functional>

class CachedDataSet;

// The log window's filter on the entries already read: "员工编码" keeps codes beginning with the
// text, "员工名称", "操作内容", "计算机名称" and "计算机IP" keep entries whose column contains it, and
// "全部" keeps an entry when any of the five does. Letter case is ignored; an empty text keeps all.
struct SystemLogFilter {
    QString choice;
    QString text;

    // The field choices in the order the window lists them.
    static QStringList choices();
    // `column` gives an entry's text of a GG_LOG column.
    bool accepts(const std::function<QString(const QString &column)> &column) const;
};

// The entries of a log dataset that pass the filter, for the print and the export.
class SystemLogFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit SystemLogFilterModel(CachedDataSet &log, QObject *parent = nullptr);

    void setFilter(const SystemLogFilter &filter);
    // Whether the source row passes.
    bool acceptsSourceRow(int sourceRow) const;
    // Two-row titles ("员工|编码") read as one line outside the grid.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    CachedDataSet &m_log;
    SystemLogFilter m_filter;
};
