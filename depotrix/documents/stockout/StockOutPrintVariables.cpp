/*
 * Answers the stock-out's own print variables from the printed lines. The constructor reads each
 * line's JE once and stores the page subtotals; value() only looks them up. The PrintRowSource is
 * held by reference and must outlive this object.
 */
#include "depotrix/documents/stockout/StockOutPrintVariables.h"

#include "depotrix/documents/stockout/PageSubtotals.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/printing/PrintRowSource.h"

#include "common/SqlValues.h"

StockOutPrintVariables::StockOutPrintVariables(const PrintRowSource &lines, int allRows)
    : m_lines(lines), m_rowsPerPage(rowsPerPrintedPage(allRows))
{
    QList<Decimal> amounts;
    for (int row = 0; row < lines.rowCount(); ++row)
        amounts.append(toDecimal(lines.value(row, col::JE)));
    m_subtotals = pageSubtotals(amounts, m_rowsPerPage);
}

std::optional<QString> StockOutPrintVariables::value(const QString &name) const
{
    // Variable names are matched without case.
    if (name.compare(QStringLiteral("AllRows"), Qt::CaseInsensitive) == 0)
        return QString::number(m_rowsPerPage);
    if (name.compare(QStringLiteral("CurrentXJ"), Qt::CaseInsensitive) == 0) {
        if (!m_lines.hasField(col::JE))
            return QString(); // amounts the operator may not read add up to none he may
        // Integer division: with 7 rows per page, zero-based row 8 is on page 1. A page without a
        // subtotal, as when there are no lines, prints 0.00.
        const int page = m_lines.currentRow() / m_rowsPerPage;
        return page >= 0 && page < m_subtotals.size() ? m_subtotals[page].toString(2) : QStringLiteral("0.00");
    }
    return std::nullopt;
}
