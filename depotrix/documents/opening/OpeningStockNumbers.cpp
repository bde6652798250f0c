/*
 * Keeps the opening-stock numbers as a sorted list: load reads every header ID, trims it and sorts
 * the list, and join relies on that order to insert by binary search.
 */
#include "depotrix/documents/opening/OpeningStockNumbers.h"

#include "depotrix/documents/KindTraits.h"

#include "common/Database.h"

#include <QSqlQuery>

#include <algorithm>

OpeningStockNumbers OpeningStockNumbers::load(Database &db)
{
    OpeningStockNumbers list;
    QSqlQuery query = db.exec(QStringLiteral("SELECT ID FROM ") + kindTraits(DocumentKind::OpeningStock).headerTable());
    while (query.next())
        list.m_numbers << query.value(0).toString().trimmed();
    // Ordered here, not by the engine, so every collation lists the numbers alike.
    std::sort(list.m_numbers.begin(), list.m_numbers.end());
    return list;
}

bool OpeningStockNumbers::join(const QString &typed)
{
    const QString number = typed.trimmed();
    // lower_bound finds the first number not below the typed one: in A1, A3 the number A2 goes in
    // at index 1, and A3 is found equal and refused.
    const auto place = std::lower_bound(m_numbers.begin(), m_numbers.end(), number);
    if (number.isEmpty() || (place != m_numbers.end() && *place == number))
        return false;
    m_numbers.insert(place, number);
    return true;
}
