/*
 * Filters the log entries already loaded. SystemLogFilter tests one entry against the chosen
 * field, or against all five, reading each column through a callback. SystemLogFilterModel applies
 * that test as a proxy over the CachedDataSet. setFilter stores a copy and reruns the filter, so a
 * changed filter takes effect only through it.
 */
#include "depotrix/shell/tools/SystemLogFilter.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"

namespace {

// One filter choice: the text the window shows, the GG_LOG column it reads, and whether the text
// must match at the start (true) or may match anywhere.
struct ChoiceColumn {
    const char *choice;
    const char *column;
    bool prefix;
};

// This order is the order choices() lists after "全部". It is also the order "全部" tests the columns
// in, stopping at the first match.
const ChoiceColumn kColumns[] = {
    {"员工编码", col::BM, true},           {"员工名称", col::MC, false},
    {"操作内容", col::CONTENT, false},     {"计算机名称", col::COMPUTER_NAME, false},
    {"计算机IP", col::COMPUTER_IP, false},
};

const QString kAll = QStringLiteral("全部");

} // namespace

QStringList SystemLogFilter::choices()
{
    QStringList list{kAll};
    for (const ChoiceColumn &c : kColumns)
        list.append(QString::fromUtf8(c.choice));
    return list;
}

bool SystemLogFilter::accepts(const std::function<QString(const QString &column)> &column) const
{
    if (text.isEmpty())
        return true;
    const bool all = choice == kAll;
    for (const ChoiceColumn &c : kColumns) {
        // A choice that is neither "全部" nor one of these labels matches no column, so every entry
        // is rejected unless the text is empty.
        if (!all && choice != QString::fromUtf8(c.choice))
            continue;
        const QString value = column(QString::fromLatin1(c.column));
        if (c.prefix ? value.startsWith(text, Qt::CaseInsensitive) : value.contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

SystemLogFilterModel::SystemLogFilterModel(CachedDataSet &log, QObject *parent)
    : QSortFilterProxyModel(parent), m_log(log)
{
    setSourceModel(&log);
}

void SystemLogFilterModel::setFilter(const SystemLogFilter &filter)
{
    m_filter = filter;
    invalidateRowsFilter();
}

bool SystemLogFilterModel::acceptsSourceRow(int sourceRow) const
{
    // The callback reads the source row of m_log by column name, so it does not depend on how the
    // grid orders or hides columns.
    return m_filter.accepts([this, sourceRow](const QString &column) { return m_log.text(sourceRow, column); });
}

QVariant SystemLogFilterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const QVariant value = QSortFilterProxyModel::headerData(section, orientation, role);
    // Only horizontal display text loses the '|', so "员工|编码" becomes "员工编码"; other roles keep it.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return value.toString().remove(u'|');
    return value;
}

bool SystemLogFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    return acceptsSourceRow(sourceRow);
}
