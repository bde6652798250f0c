/*
 * Tests how free text finds a document kind's opener entry, and whether the current login may open
 * that entry. findOpenerEntry is a lookup over the fixed entry table and is tested without a
 * database. openerEntryFor also checks the employee's menu rights in BM_YG and reports refusals
 * through the message sink, so its tests run on each engine.
 */
#include "depotrix/documents/opener/DocumentOpenerTable.h"
#include "depotrix/documents/tests/DocumentFixture.h"

#include "common/Database.h"

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;

QString str(const char *text)
{
    return QString::fromUtf8(text);
}

// The first entry whose header table or title contains the text wins: _ZB finds the inventory
// entry, while ZZD, empty text and an unknown title find none.
TEST(DocumentOpenerTableTest, TheFirstEntryContainingTheTextWins)
{
    const struct {
        const char *text;
        const char *menuItem; // nullptr: nothing opens
    } cases[] = {
        {"入库单", "RK_RKD"}, {"RKD_ZB", "RK_RKD"}, {"库存单", "ZT_SPKC"}, {"QCKCD_ZB", "ZT_SPKC"},
        {"订货单", "RK_DHD"}, {"SGD_ZB", "RK_SGD"}, {"出库单", "CK_CKD"},  {"补货单", "CK_BHD"},
        {"调拨单", "KC_DBD"}, {"拆零单", "KC_CLD"}, {"ASS_ZB", "KC_ZZD"},  {"组装单", "KC_ZZD"},
        {"盘点单", "KC_PDD"}, {"_ZB", "ZT_SPKC"},   {"ZZD", nullptr},      {"", nullptr},
        {"销售单", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const OpenerEntry *entry = findOpenerEntry(str(c.text));
        if (!c.menuItem) {
            EXPECT_EQ(entry, nullptr);
            continue;
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->menuItem, QString::fromLatin1(c.menuItem));
    }
    // There are ten entries, each found again by its own header table and by its title; only the
    // replenishment entry opens modally.
    ASSERT_EQ(openerEntries().size(), 10);
    for (const OpenerEntry &entry : openerEntries()) {
        const KindTraits &traits = kindTraits(entry.kind);
        EXPECT_EQ(findOpenerEntry(traits.headerTable()), &entry);
        EXPECT_EQ(findOpenerEntry(traits.title), &entry);
        EXPECT_EQ(entry.modal, entry.kind == DocumentKind::Replenishment);
    }
    // title takes a word: the inventory title embeds it, and the transfer title does not.
    EXPECT_EQ(findOpenerEntry(str("库存单"))->title(str("商品")), str("期初商品库存单"));
    EXPECT_EQ(findOpenerEntry(str("DBD_ZB"))->title(str("商品")), str("调拨单"));
}

class DocumentOpenerTest : public DocumentTest {
protected:
    void setMenuRights(const char *rights)
    {
        // Writes the rights of employee 001 directly, after the login was made.
        db().exec(QStringLiteral("UPDATE BM_YG SET QX_CD = ? WHERE BM = '001'"), {QString::fromLatin1(rights)});
    }
    const OpenerEntry *open(const char *kind, const char *number = "R1")
    {
        return openerEntryFor(db(), login, messages, str(kind), str(number));
    }
};

TEST_P(DocumentOpenerTest, TheMenuRightIsReadAfreshAndAnEmptyRightStringGrantsNothing)
{
    setMenuRights("");
    EXPECT_EQ(open("入库单"), nullptr);
    EXPECT_TRUE(messages.lastText().startsWith(str("对不起，您没有[入库单]操作权限！")))
        << messages.lastText().toStdString();

    // Rights written after login are honoured, so they are read on each open; RK_RKD alone does
    // not grant the inventory entry.
    setMenuRights("'YW','RK_RKD'"); // granted since the login
    const OpenerEntry *entry = open("RKD_ZB");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, DocumentKind::StockIn);

    EXPECT_EQ(open("库存单"), nullptr);
    EXPECT_TRUE(messages.lastText().startsWith(str("对不起，您没有[期初货品库存单]操作权限！")));
}

TEST_P(DocumentOpenerTest, TheAdministratorPassesAndEmptyTextsOpenNothing)
{
    setMenuRights("");
    login.currentLoginName = QStringLiteral("ADMIN");
    const OpenerEntry *entry = open("调拨单");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, DocumentKind::Transfer);
    // An empty number, empty text and unknown text open nothing and add no message.
    const qsizetype told = messages.messages.size();
    EXPECT_EQ(open("调拨单", ""), nullptr);
    EXPECT_EQ(open("", "R1"), nullptr);
    EXPECT_EQ(open("ZZD"), nullptr);
    EXPECT_EQ(messages.messages.size(), told);
}

INSTANTIATE_ON_BOTH_ENGINES(DocumentOpenerTest);

} // namespace
