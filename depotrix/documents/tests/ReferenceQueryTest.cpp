/*
 * Checks which document numbers the reference search returns for each mix of day range, partner,
 * partner box, number prefix and the SEE_ALL_DJ right. It also checks how the picker built on that
 * search remembers its partner box and refuses a kind the operator may not see. The fixture seeds
 * stock-in rows in RKD_ZB and one purchase order in DHD_ZB, each differing from R1 in a single
 * column, so every case isolates one rule. found() turns a search into SQL with referenceQuery and
 * runs it on the same connection. The picker tests go through ReferencePicker with a throwaway ini
 * file.
 */
#include "depotrix/documents/reference/ReferenceQuery.h"
#include "depotrix/documents/reference/ReferencePicker.h"
#include "depotrix/documents/tests/DocumentFixture.h"

#include "common/Database.h"
#include "common/IniFile.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;

// The reference picker lists documents the operator may see: own ones unless SEE_ALL_DJ, of
// warehouses with rights; audited ones by days and partner, or any by a number prefix alone.
class ReferenceQueryTest : public DocumentTest {
protected:
    void prepare() override
    {
        DocumentTest::prepare();
        // Every row is dated from the server date, so the literal day in
        // ListsWhatTheOperatorMaySee matches only while it equals this day.
        const QDate today = login.serverDate;
        addStockIn("R1", today, "P01", "T", "001", "01");
        addStockIn("R2", today, "G01", "T", "001", "02");
        addStockIn("R3", today.addDays(-1), "P01", "T", "001", "01");
        addStockIn("R4", today, "P01", "F", "001", "01"); // not audited
        addStockIn("R5", today, "P01", "T", "002", "01"); // another maker's
        addStockIn("R6", today, "P01", "T", "001", "03"); // a warehouse without rights
        // A number containing a percent sign, kept to check that a typed prefix is matched as
        // plain text.
        addStockIn("X%", today, "P01", "T", "001", "01");
        // The purchase order has no CKBM column, for the kind without a warehouse; its 18:30 time
        // still falls on today.
        db().exec(QStringLiteral("INSERT INTO DHD_ZB (ID, RQ, DWBM, ZDRBM, SH) VALUES ('D1', ?, 'P01', '001', 'T')"),
                  {QDateTime(today, QTime(18, 30))});
    }

    void addStockIn(const char *id, const QDate &day, const char *partner, const char *audited, const char *maker,
                    const char *warehouse)
    {
        // Stamps each row at 23:59:59, so a search ending on that day must include the day's last
        // second.
        db().exec(QStringLiteral("INSERT INTO RKD_ZB (ID, RQ, DWBM, SH, ZDRBM, CKBM) VALUES (?, ?, ?, ?, ?, ?)"),
                  {QString::fromLatin1(id), QDateTime(day, QTime(23, 59, 59)), QString::fromLatin1(partner),
                   QString::fromLatin1(audited), QString::fromLatin1(maker), QString::fromLatin1(warehouse)});
    }

    QStringList found(DocumentKind kind, const ReferenceSearch &search)
    {
        // Builds the statement from the dialect, the kind's traits and columns, the search and the
        // operator's login, so the same search yields engine-specific SQL.
        const SqlStatement statement = referenceQuery(db().dialect(), kindTraits(kind), referenceColumnsOf(kind),
                                                      search, login);
        QSqlQuery query = db().exec(statement.sql, statement.params);
        QStringList ids;
        // Only column 0 is read, so the first of referenceColumnsOf(kind) must be the document
        // number the cases compare.
        while (query.next())
            ids << query.value(0).toString();
        return ids;
    }
};

TEST_P(ReferenceQueryTest, ListsWhatTheOperatorMaySee)
{
    // The expected lists are compared in order: earlier days come first (R3 before R1), and
    // same-day rows sort by number (R1, R2, R4, X%).
    const QDate today(2024, 3, 10);
    const struct {
        const char *name;
        DocumentKind kind;
        // Filled as first day, last day, partner, partner box, number prefix; a non-empty prefix
        // replaces the day, partner and audit filters.
        ReferenceSearch search;
        // Lifts the maker filter, so R5 appears, but not warehouse rights: R6 is never listed.
        bool seesAll;
        // In the prefix case the lower-case r still matches R1 to R4, while R5 and R6 stay out
        // because the maker and warehouse rules still hold.
        QStringList expected;
    } cases[] = {
        {"today of the partner",
         DocumentKind::StockIn,
         {today, today, QStringLiteral("P01"), true, {}},
         false,
         {QStringLiteral("R1"), QStringLiteral("X%")}},
        {"box unticked: every partner",
         DocumentKind::StockIn,
         {today, today, QStringLiteral("P01"), false, {}},
         false,
         {QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("X%")}},
        {"no partner given",
         DocumentKind::StockIn,
         {today, today, {}, true, {}},
         false,
         {QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("X%")}},
        {"two days",
         DocumentKind::StockIn,
         {today.addDays(-1), today, QStringLiteral("P01"), true, {}},
         false,
         {QStringLiteral("R3"), QStringLiteral("R1"), QStringLiteral("X%")}},
        {"with SEE_ALL_DJ",
         DocumentKind::StockIn,
         {today, today, QStringLiteral("P01"), true, {}},
         true,
         {QStringLiteral("R1"), QStringLiteral("R5"), QStringLiteral("X%")}},
        {"number prefix, any day and partner, audited or not",
         DocumentKind::StockIn,
         {today, today, QStringLiteral("G01"), true, QStringLiteral("r")},
         false,
         {QStringLiteral("R3"), QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R4")}},
        {"a wildcard typed is literal",
         DocumentKind::StockIn,
         {today, today, {}, false, QStringLiteral("X%")},
         false,
         {QStringLiteral("X%")}},
        {"a kind without warehouse",
         DocumentKind::PurchaseOrder,
         {today, today, QStringLiteral("P01"), true, {}},
         false,
         {QStringLiteral("D1")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Rights are held as quoted names; an empty string clears the right again before the next
        // case.
        login.otherRights = c.seesAll ? QStringLiteral("'SEE_ALL_DJ'") : QString();
        EXPECT_EQ(found(c.kind, c.search), c.expected);
    }
}

TEST_P(ReferenceQueryTest, ColumnsMustBePlainNames)
{
    // Only builds the statement: a column name with a semicolon and a space must make
    // referenceQuery itself throw DbError, even with an empty search.
    EXPECT_THROW(referenceQuery(db().dialect(), kindTraits(DocumentKind::StockIn), {{QStringLiteral("ID; DROP"), {}}},
                                {}, login),
                 DbError);
}

TEST_P(ReferenceQueryTest, ThePartnerBoxIsRememberedOnlyWithAPartner)
{
    QTemporaryDir folder;
    IniFile settings(folder.filePath(QStringLiteral("Default.ini")));
    // Stored as true before each picker, so the test can tell whether close() overwrites it.
    settings.writeBool(QStringLiteral("Public"), QStringLiteral("LIMIT_WLDW"), true);
    auto numbers = [](ReferencePicker &picker) {
        QStringList ids;
        for (int row = 0; row < picker.rows().rowCount(); ++row)
            ids << picker.numberAt(row);
        return ids;
    };

    ReferencePicker withPartner(db(), login, settings, messages, DocumentKind::StockIn, QStringLiteral("G01"));
    EXPECT_EQ(withPartner.caption(), QStringLiteral("参考单据 - 入库单"));
    // With a partner the stored true applies, so the first search lists only G01's audited R2.
    ASSERT_TRUE(withPartner.limitsToPartner());
    ASSERT_TRUE(withPartner.search());
    EXPECT_EQ(numbers(withPartner), QStringList{QStringLiteral("R2")});
    // Unticking widens the search to every partner, as in the box unticked case.
    withPartner.setLimitToPartner(false);
    ASSERT_TRUE(withPartner.search());
    EXPECT_EQ(numbers(withPartner), (QStringList{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("X%")}));
    withPartner.close();
    // Reading false despite a default of true shows that close() wrote false.
    EXPECT_FALSE(settings.readBool(QStringLiteral("Public"), QStringLiteral("LIMIT_WLDW"), true));

    settings.writeBool(QStringLiteral("Public"), QStringLiteral("LIMIT_WLDW"), true);
    ReferencePicker withoutPartner(db(), login, settings, messages, DocumentKind::StockIn, QString());
    // Without a partner the box stays off, even though the file says true.
    EXPECT_FALSE(withoutPartner.limitsToPartner());
    withoutPartner.close();
    // Read with a default of false, so true here means the stored value was left as it was.
    EXPECT_TRUE(settings.readBool(QStringLiteral("Public"), QStringLiteral("LIMIT_WLDW"), false));
}

TEST_P(ReferenceQueryTest, WithoutTheSeeRightOfTheKindNothingIsListed)
{
    QTemporaryDir folder;
    IniFile settings(folder.filePath(QStringLiteral("Default.ini")));
    // Leaves the operator only the quoted RKD1 right, which does not cover purchase orders.
    grantOnly(QStringLiteral("'RKD1'"));
    ReferencePicker orders(db(), login, settings, messages, DocumentKind::PurchaseOrder, QString());
    // The refused search leaves the row model empty and reports a message instead.
    EXPECT_FALSE(orders.search());
    EXPECT_EQ(orders.rows().rowCount(), 0);
    EXPECT_FALSE(messages.lastText().isEmpty());
}

// Runs every TEST_P of this fixture once for each engine the macro instantiates.
INSTANTIATE_ON_BOTH_ENGINES(ReferenceQueryTest);

} // namespace
