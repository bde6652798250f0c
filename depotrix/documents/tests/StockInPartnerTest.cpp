#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/documents/tests/DocumentFixture.h"

#include "common/Database.h"

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;

// A stock-in's supplier: typed text finds an enabled partner by its code or a part of its initials,
// phone or mobile; several matches are offered for a choice.
class StockInPartnerTest : public DocumentTest {
protected:
    void prepare() override
    {
        DocumentTest::prepare();
        const QString wldw = QStringLiteral("INSERT INTO BM_WLDW (BM, MC, JP, DH, SJ, QY_FLAG) VALUES (?, ?, ?, ?, ?, ?)");
        db().exec(wldw, {QStringLiteral("P01"), QStringLiteral("张三商行"), QStringLiteral("ZSSH"), QStringLiteral("0571-8888"),
                         QStringLiteral("13900001111"), QStringLiteral("T")});
        db().exec(wldw, {QStringLiteral("P02"), QStringLiteral("赵四批发"), QStringLiteral("ZSPF"), QStringLiteral("010-1234"),
                         QStringLiteral("13700002222"), QStringLiteral("T")});
        db().exec(wldw, {QStringLiteral("P03"), QStringLiteral("停用单位"), QStringLiteral("TYDW"), QStringLiteral("9999"),
                         QStringLiteral("13600003333"), QStringLiteral("F")});
        db().exec(wldw, {QStringLiteral("P_4"), QStringLiteral("下划线"), QStringLiteral("XHX"), QString(), QString(),
                         QStringLiteral("T")});
    }
};

TEST_P(StockInPartnerTest, TypedTextFindsASupplier)
{
    const struct {
        const char *typed;
        QList<QString> answers;  // the UI port's choices
        const char *partner;     // DWBM afterwards
        int offered;             // partners offered for a choice, 0: no choice asked
        bool warned;
    } cases[] = {
        {"G01", {}, "G01", 0, false},
        {"sh", {}, "P01", 0, false},          // initials, letter case ignored
        {"8888", {}, "P01", 0, false},        // part of the phone
        {"00002222", {}, "P02", 0, false},    // part of the mobile
        {"zs", {QStringLiteral("P02")}, "P02", 2, false},
        {"zs", {}, "", 2, false},             // the choice cancelled
        {"tydw", {}, "", 0, true},            // disabled partners are not found
        {"_", {}, "", 0, true},               // a wildcard is literal text
        {"P_4", {}, "P_4", 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        auto s = session();
        ASSERT_EQ(s->open(QStringLiteral("240310001100001")), DocumentSession::OpenOutcome::Created);
        ui.chosenPartners = c.answers;
        ui.offeredPartners.clear();
        messages.messages.clear();

        EXPECT_EQ(s->typePartner(QString::fromLatin1(c.typed)), *c.partner != 0);

        EXPECT_EQ(s->header().text(0, QStringLiteral("DWBM")), QString::fromLatin1(c.partner));
        EXPECT_EQ(ui.offeredPartners, c.offered ? QList<int>{c.offered} : QList<int>{});
        EXPECT_EQ(messages.lastText() == QStringLiteral("无符合条件的往来单位！"), c.warned);
    }
}

TEST_P(StockInPartnerTest, APickedCodeMustMatchExactly)
{
    auto s = session();
    ASSERT_EQ(s->open(QStringLiteral("240310001100001")), DocumentSession::OpenOutcome::Created);
    EXPECT_FALSE(s->setPartnerCode(QStringLiteral("ZS")));
    EXPECT_TRUE(s->setPartnerCode(QStringLiteral("p01")));
    EXPECT_EQ(s->header().text(0, QStringLiteral("DWMC")), QStringLiteral("张三商行"));
}

INSTANTIATE_ON_BOTH_ENGINES(StockInPartnerTest);

} // namespace
