#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/documents/tests/DocumentFixture.h"

#include "common/Database.h"

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;

// A stock-out's customer: typed text finds a partner by its code or a part of its initials, disabled
// partners too; phone and mobile are not searched.
class StockOutPartnerTest : public DocumentTest {
protected:
    void prepare() override
    {
        DocumentTest::prepare();
        const QString wldw = QStringLiteral("INSERT INTO BM_WLDW (BM, MC, JP, DH, SJ, QY_FLAG) VALUES (?, ?, ?, ?, ?, ?)");
        db().exec(wldw, {QStringLiteral("K01"), QStringLiteral("张三商行"), QStringLiteral("ZSSH"), QStringLiteral("0571-8888"),
                         QStringLiteral("13900001111"), QStringLiteral("T")});
        db().exec(wldw, {QStringLiteral("K02"), QStringLiteral("赵四批发"), QStringLiteral("ZSPF"), QString(), QString(),
                         QStringLiteral("T")});
        db().exec(wldw, {QStringLiteral("K03"), QStringLiteral("停用客户"), QStringLiteral("TYKH"), QString(), QString(),
                         QStringLiteral("F")});
        db().exec(wldw, {QStringLiteral("K_4"), QStringLiteral("下划线"), QStringLiteral("XHX"), QString(), QString(),
                         QStringLiteral("T")});
    }
};

TEST_P(StockOutPartnerTest, TypedTextFindsACustomerByCodeOrInitials)
{
    const struct {
        const char *typed;
        QList<QString> answers;  // the UI port's choices
        const char *partner;     // DWBM afterwards
        int offered;             // partners offered for a choice, 0: no choice asked
        bool warned;
    } cases[] = {
        {"K01", {}, "K01", 0, false},
        {"sh", {}, "K01", 0, false},        // initials, letter case ignored
        {"8888", {}, "", 0, true},          // the phone is not searched
        {"zs", {QStringLiteral("K02")}, "K02", 2, false},
        {"zs", {}, "", 2, false},           // the choice cancelled
        {"tykh", {}, "K03", 0, false},      // disabled partners are found
        {"K03", {}, "K03", 0, false},
        {"_", {}, "", 0, true},             // a wildcard is literal text
        {"K_4", {}, "K_4", 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        auto s = session(DocumentKind::StockOut);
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

INSTANTIATE_ON_BOTH_ENGINES(StockOutPartnerTest);

} // namespace
