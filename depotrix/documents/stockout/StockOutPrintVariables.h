#pragma once

#include "common/Decimal.h"

#include <QList>
#include <QString>

#include <optional>

class PrintRowSource;

// The print variables a stock-out adds to the shared ones: "AllRows", the lines per printed page
// (the print format's, 7 when it gives none), and "CurrentXJ", the amount subtotal of the page
// that the current line is printed on, the page of a single line included (empty when the lines
// give no amount the operator may read). Made afresh for every
// print, so a subtotal of an earlier print never shows.
class StockOutPrintVariables {
public:
    StockOutPrintVariables(const PrintRowSource &lines, int allRows);

    // The variable's text, nothing for a name that is not one of these.
    std::optional<QString> value(const QString &name) const;

private:
    const PrintRowSource &m_lines;
    int m_rowsPerPage;
    QList<Decimal> m_subtotals;
};
