/*
 * Gathers column totals, orders rows by code and hands computed rows to a table as transient rows.
 * ColumnSums resolves its names to field indexes once and keeps one running Decimal for each name,
 * in the same order. addRow and add feed these sums while rows are made, and totalRow builds the
 * closing row.
 */
#include "depotrix/reports/ReportRows.h"

#include "common/SqlValues.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/data/CompactRows.h"

#include <algorithm>
#include <numeric>

ColumnSums::ColumnSums(const CachedDataSet &table, const QStringList &summedFields) : m_table(table)
{
    for (const QString &field : summedFields) {
        // A name the table lacks gives -1 and is kept, so m_fields and m_sums stay paired; addRow
        // and totalRow skip such an entry.
        m_fields.append(table.fieldIndex(field));
        m_sums.append(Decimal());
    }
}

void ColumnSums::addRow(const QVariantList &row)
{
    // A row shorter than the table leaves the sums of its missing fields unchanged.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i] >= 0 && m_fields[i] < row.size())
            m_sums[i] += toDecimal(row[m_fields[i]]);
}

void ColumnSums::add(int field, const Decimal &value)
{
    // indexOf finds only the first slot, so a field listed twice has only its first sum raised
    // here.
    const qsizetype i = m_fields.indexOf(field);
    // The field >= 0 test stops a negative field from matching the -1 slot of a name the table
    // lacks.
    if (field >= 0 && i >= 0)
        m_sums[i] += value;
}

QVariantList ColumnSums::totalRow(const QString &captionField, const QString &caption) const
{
    QVariantList row(m_table.fieldCount());
    const int captionIndex = m_table.fieldIndex(captionField);
    // A caption field the table lacks is skipped, and the row then carries no caption.
    if (captionIndex >= 0)
        row[captionIndex] = caption;
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i] >= 0 && !m_sums[i].isZero())
            row[m_fields[i]] = QVariant::fromValue(m_sums[i]);
    return row;
}

void sortByCode(QList<QVariantList> &rows, int codeField)
{
    const auto before = [codeField](const QVariantList &a, const QVariantList &b) {
        return QString::compare(a[codeField].toString(), b[codeField].toString(), Qt::CaseInsensitive) < 0;
    };
    // A list that is already in order costs one pass and is left untouched. stable_sort keeps rows
    // whose codes differ only in letter case in the order they came.
    if (!std::is_sorted(rows.begin(), rows.end(), before))
        std::stable_sort(rows.begin(), rows.end(), before);
}

void sortByCode(CompactRows &rows, const QVector<QString> &codes)
{
    const auto before = [&codes](int a, int b) {
        return QString::compare(codes[a], codes[b], Qt::CaseInsensitive) < 0;
    };
    // Sorts a permutation of row numbers and applies it once. `codes` needs one entry per row, in
    // the rows' current order; for example, {"b","A","a"} gives the order {1,2,0}.
    QVector<int> order(rows.count());
    std::iota(order.begin(), order.end(), 0);
    if (!std::is_sorted(order.begin(), order.end(), before)) {
        std::stable_sort(order.begin(), order.end(), before);
        rows.reorder(order);
    }
}

void showRows(CachedDataSet &table, const QList<QVariantList> &rows,
              const std::function<bool(const QVariantList &)> &passes)
{
    // An empty function means no filter: the list is handed over without the per-row test.
    if (!passes) {
        table.setTransientRows(rows);
        return;
    }
    QList<QVariantList> shown;
    for (const QVariantList &row : rows)
        if (passes(row))
            shown.append(row);
    table.setTransientRows(shown);
}
