/*
 * Loads every goods row of one category into a hash keyed by the upper-cased code, so a report can
 * look up a code's name, two attributes and unit without further queries. find upper-cases its
 * argument the same way, so "ab1" and "AB1" reach one entry.
 */
#include "depotrix/reports/GoodsNames.h"

#include "depotrix/reports/ReportFilters.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/ForwardReader.h"

#include "common/Database.h"

#include <QSqlQuery>

GoodsNames GoodsNames::load(Database &db, const QString &categoryKey)
{
    SqlStatement statement{QStringLiteral("select BM, MC, SX01, SX02, JLDW from BM_SP where 1 = 1"), {}};
    appendFragment(statement, categoryColumnFilter(db.dialect(), categoryKey, col::LB));
    GoodsNames names;
    QSqlQuery query = forwardQuery(db, statement);
    // Codes that differ only in letter case collapse to one entry, and QHash::insert lets the row
    // read later replace the earlier one.
    while (query.next())
        names.m_rows.insert(query.value(0).toString().toUpper(),
                            {query.value(1).toString(), query.value(2).toString(), query.value(3).toString(),
                             query.value(4).toString()});
    return names;
}

const GoodsNameRow *GoodsNames::find(const QString &code) const
{
    const auto it = m_rows.constFind(code.toUpper());
    return it == m_rows.constEnd() ? nullptr : &*it;
}
