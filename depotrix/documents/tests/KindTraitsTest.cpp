/*
 * Checks the static table of document kinds. Every kind must name header and line tables that the
 * shipped catalogue holds, along with each column its traits rely on. The lookups by code and by
 * kind must return the same traits object. A case table then pins the codes, numbering codes,
 * partner kinds, stock effects and line signs of eight kinds, plus the stock-in hot-key commands.
 */
#include "depotrix/documents/KindTraits.h"

#include "depotrix/shell/catalogue/TableCatalogue.h"

#include <gtest/gtest.h>

namespace {

TEST(KindTraitsTest, EveryKindNamesCataloguedTables)
{
    // Exactly ten kinds exist, and the loop below checks each one.
    ASSERT_EQ(allKindTraits().size(), 10);
    for (const KindTraits &traits : allKindTraits()) {
        SCOPED_TRACE(traits.code.toStdString());
        EXPECT_NE(TableCatalogue::shipped().table(traits.headerTable()), nullptr);
        EXPECT_NE(TableCatalogue::shipped().table(traits.lineTable()), nullptr);
        // Lower-casing the code still finds the same traits, so lookup by code ignores case.
        EXPECT_EQ(kindTraitsByCode(traits.code.toLower()), &traits);
        EXPECT_EQ(&kindTraits(traits.kind), &traits);
        const CatalogueTable *header = TableCatalogue::shipped().table(traits.headerTable());
        EXPECT_NE(header->column(QStringLiteral("ZDRBM")), nullptr) << "the maker's code beside the name";
        for (const HeaderRequirement &required : traits.headerRequirements)
            EXPECT_NE(header->column(required.column), nullptr) << required.column.toStdString();
        for (const QString &column : traits.warehouseColumns)
            EXPECT_NE(header->column(column), nullptr) << column.toStdString();
    }
    // A header table name is not a kind code and finds nothing.
    EXPECT_EQ(kindTraitsByCode(QStringLiteral("RKD_ZB")), nullptr);
}

TEST(KindTraitsTest, KindTable)
{
    struct Case {
        DocumentKind kind;
        const char *code, *numbering, *partner;
        StockEffect effect;
        int sign;
    } cases[] = {
        {DocumentKind::OpeningStock, "QCKCD", "QCKCD", "", StockEffect::LinesIn, 1},
        {DocumentKind::PurchaseOrder, "DHD", "DHD", "GHS", StockEffect::None, 0},
        {DocumentKind::StockIn, "RKD", "RKD", "GHS", StockEffect::LinesIn, 1},
        {DocumentKind::StockOut, "CKD", "CKD", "KH", StockEffect::LinesOut, -1},
        {DocumentKind::Transfer, "DBD", "DBD", "", StockEffect::TransferOutIn, 1},
        {DocumentKind::Assembly, "ASS", "ZZD", "", StockEffect::HeaderInLinesOut, -1},
        {DocumentKind::Split, "CLD", "CLD", "", StockEffect::HeaderOutLinesIn, 1},
        {DocumentKind::Stocktake, "PDD", "PDD", "", StockEffect::SignedDifference, 1},
    };
    for (const Case &c : cases) {
        const KindTraits &t = kindTraits(c.kind);
        SCOPED_TRACE(c.code);
        EXPECT_EQ(t.code, QString::fromLatin1(c.code));
        EXPECT_EQ(t.numberingCode, QString::fromLatin1(c.numbering));
        EXPECT_EQ(t.partnerKindCode(), QString::fromLatin1(c.partner));
        EXPECT_EQ(t.auditEffect, c.effect);
        // The sign follows from the effect alone: -1 when the lines leave stock, 0 without an
        // effect, 1 for the rest in this table.
        EXPECT_EQ(lineStockSign(t.auditEffect), c.sign);
    }
    // The stock-in kind's hot-key commands must match this list exactly, in this order.
    EXPECT_EQ(kindTraits(DocumentKind::StockIn).hotKeyCommands,
              QList<int>({101, 102, 111, 121, 122, 161, 301, 352, 361, 401, 402, 404, 405, 421, 501, 502, 701, 702}));
}

} // namespace
