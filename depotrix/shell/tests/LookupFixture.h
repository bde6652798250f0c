/*
 * Helpers that build the code tables used by the lookup tests, on whichever engine the test runs.
 * createTable turns "name:type" specs into a dialect-specific CREATE TABLE, and createGoods,
 * createTree and createPartners fix each table's column list. insert adds one row with bound
 * values, and code and codes produce zero-padded numbers. NumberedGoodsTest uses these helpers to
 * fill BM_SP with numbered goods and to build PagedQuery objects over that table.
 */
#pragma once

#include "depotrix/shell/catalogue/GoodsTextIndex.h"
#include "depotrix/shell/lookup/PagedQuery.h"

#include "testsupport/TestSupport.h"

#include "common/Database.h"

#include <QString>
#include <QStringList>

// The code tables the lookup routines read, with their usual columns, for tests.
namespace lookupfixture {

// In a spec, a suffix of "int" gives an integer, "num" a number of 12,2, and anything else a text
// of that length. No suffix gives a text of 50, so "BM:30" becomes text 30 and "MC" becomes text
// 50. Only the column named like key becomes NOT NULL PRIMARY KEY; passing an empty key leaves the
// table with no primary key.
inline void createTable(Database &db, const QString &table, const QStringList &columns,
                        const QString &key = QStringLiteral("BM"))
{
    const SqlDialect &d = db.dialect();
    QStringList defs;
    for (const QString &column : columns) {
        const QStringList parts = column.split(u':');
        const QString name = parts.at(0);
        QString type;
        if (parts.value(1) == QLatin1String("int"))
            type = d.columnType(ColumnKind::Integer);
        else if (parts.value(1) == QLatin1String("num"))
            type = d.columnType(ColumnKind::Number, 12, 2);
        else
            type = d.columnType(ColumnKind::Text, parts.value(1, QStringLiteral("50")).toInt());
        defs << name + u' ' + type + (name == key ? QStringLiteral(" NOT NULL PRIMARY KEY") : QString());
    }
    // The table and column names go into the SQL text as written; only the types come from the
    // dialect.
    db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, defs.join(QStringLiteral(", "))));
}

inline void createGoods(Database &db)
{
    createTable(db, QStringLiteral("BM_SP"),
                {QStringLiteral("BM:30"), QStringLiteral("TM:50"), QStringLiteral("MC:50"), QStringLiteral("SX01:50"),
                 QStringLiteral("SX02:50"), QStringLiteral("SX03:50"), QStringLiteral("SX04:50"),
                 QStringLiteral("JLDW:10"), QStringLiteral("MJSL:num"), QStringLiteral("DJ:num"),
                 QStringLiteral("CB_FLAG:1"), QStringLiteral("QY_FLAG:1"), QStringLiteral("HWBH:10"),
                 QStringLiteral("JP:20"), QStringLiteral("LB:10")});
    // Every goods table made here also gets GoodsTextIndex::ensure run on it right after creation.
    GoodsTextIndex::ensure(db);
}

inline void createTree(Database &db, const QString &table, bool withKind = false)
{
    QStringList columns{QStringLiteral("BM:10"), QStringLiteral("MC:60"), QStringLiteral("FL:10"),
                        QStringLiteral("CC:int"), QStringLiteral("QY_FLAG:1")};
    // The optional LX integer column is what the partner-kind code tests set on BM_DWLB.
    if (withKind)
        columns << QStringLiteral("LX:int");
    createTable(db, table, columns);
}

inline void createPartners(Database &db)
{
    createTable(db, QStringLiteral("BM_WLDW"),
                {QStringLiteral("BM:15"), QStringLiteral("MC:50"), QStringLiteral("DZ:100"), QStringLiteral("DH:50"),
                 QStringLiteral("SJ:50"), QStringLiteral("CZ:50"), QStringLiteral("DWLX:int"), QStringLiteral("JP:10"),
                 QStringLiteral("LB:10"), QStringLiteral("QY_FLAG:1")});
}

// One "?" is written per column and the values are bound by position, so values must match columns
// in count and order.
inline void insert(Database &db, const QString &table, const QStringList &columns, const QVariantList &values)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u',')), values);
}

// The paging tests' goods, numbered 0001, 0002, ...
inline QString code(int n)
{
    // Pads to four digits with zeros, so 7 becomes "0007"; wider numbers such as 12345 are kept
    // whole, not cut.
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

// Both ends are included; codes(82, 120, 2) gives 0082, 0084, ..., 0120.
inline QStringList codes(int from, int to, int step = 1)
{
    QStringList result;
    for (int n = from; n <= to; n += step)
        result << code(n);
    return result;
}

// A suite that pages through numbered goods on both engines.
class NumberedGoodsTest : public testsupport::EngineTest {
protected:
    // Goods 0001..count; the even ones in category 0101, the odd ones in 02.
    void fill(int count)
    {
        createGoods(db());
        Transaction t(db());
        // Even n gets LB "0101" and odd n gets "02", so a starts-with "01" condition keeps exactly
        // the even codes.
        for (int n = 1; n <= count; ++n)
            insert(
                db(), QStringLiteral("BM_SP"), {QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("LB")},
                {code(n), QStringLiteral("货品%1").arg(n), n % 2 == 0 ? QStringLiteral("0101") : QStringLiteral("02")});
        t.commit();
    }

    static PagedQuery goods(const SqlCondition &where = {})
    {
        // Pages BM_SP by BM with all columns; the default condition is empty, so every row is
        // paged.
        return PagedQuery{QStringLiteral("BM_SP"), QStringLiteral("BM"), QStringLiteral("*"), where};
    }
};

} // namespace lookupfixture
