#pragma once

#include "common/Decimal.h"

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QVarLengthArray>
#include <QVector>

#include <functional>

class CachedDataSet;

// The sums of a document's line columns behind the header totals, kept running: one walk over every
// line, then only the lines changed since are read again, each taking its old share out and its new
// one in, so that typing into one line of a sheet of many thousand costs what it costs in a short
// one. The lines tell their changes through their model signals; rows added, removed, re-sorted or
// reloaded, or more changed lines than a walk costs, bring the next update back to a whole walk.
class LineTotals {
public:
    // A summed line column and the header column its total goes into.
    struct Column {
        QString line;
        QString total;
    };
    // Whether line `row` counts in the sums (a stocktake counts only its selected lines).
    using Counts = std::function<bool(int row)>;

    LineTotals(const CachedDataSet &lines, QList<Column> columns);
    ~LineTotals();
    LineTotals(const LineTotals &) = delete;
    LineTotals &operator=(const LineTotals &) = delete;

    // Brings the sums up to the lines as they are. The columns the lines lack are left out.
    void update(const Counts &counts);
    // The exact sum of the column that fills header column `total` (0 when the lines lack it).
    Decimal sum(const QString &total) const;
    // Whether the lines hold the summed column of `total`.
    bool sums(const QString &total) const;
    // What decides which lines count has changed: the next update walks every line.
    void forget() { m_whole = true; }

private:
    void walkAll(const Counts &counts);
    void readShare(int row, bool counted, Decimal *share) const;
    void lineChanged(int first, int last);

    const CachedDataSet &m_lines;
    QList<Column> m_columns;
    QVarLengthArray<int, 4> m_fields; // per summed column, its line field (-1: the lines lack it)
    QVarLengthArray<Decimal, 4> m_sums;
    QVector<Decimal> m_shares; // per line, its share of each summed column
    QVector<int> m_changed;    // lines changed since the last update (repeats allowed)
    bool m_whole = true;
    QList<QMetaObject::Connection> m_connections;
};
