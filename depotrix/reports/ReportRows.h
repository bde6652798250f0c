#pragma once

#include "common/Decimal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>

class CachedDataSet;
class CompactRows;

// A report computes its rows once, as values in the field order of its result table, and shows them
// through its display filter; a change of the filter shows them again without a new computation.

// The caption of a report's total row (two blanks between the characters).
inline QString totalCaption()
{
    return QStringLiteral("合  计");
}

// Running sums of a report's summed columns, gathered while its detail rows are made (also over rows
// the display filter then leaves out).
class ColumnSums {
public:
    ColumnSums(const CachedDataSet &table, const QStringList &summedFields);
    void addRow(const QVariantList &row);      // empty values count as 0
    void add(int field, const Decimal &value); // to the sum of one field (none when it is not summed)
    // The total row: `captionField` holds the caption, each summed field its sum when that is not
    // zero; a zero sum and every field that is not summed (prices, averages) stay empty.
    QVariantList totalRow(const QString &captionField, const QString &caption = totalCaption()) const;

private:
    const CachedDataSet &m_table;
    QList<int> m_fields;
    QList<Decimal> m_sums;
};

// Puts the rows in the order of their codes in field `codeField`, letter case ignored; rows that are
// in that order already, as a database's grouping often gives them, are left as they are.
void sortByCode(QList<QVariantList> &rows, int codeField);
// The same for rows made straight into their shown form; `codes` holds each row's code.
void sortByCode(CompactRows &rows, const QVector<QString> &codes);

// Replaces the table's rows by those of `rows` that `passes` lets through (all without a filter).
// The rows are shown and never written.
void showRows(CachedDataSet &table, const QList<QVariantList> &rows,
              const std::function<bool(const QVariantList &)> &passes = {});
