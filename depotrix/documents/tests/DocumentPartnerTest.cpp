#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/documents/tests/DocumentFixture.h"

#include "common/Database.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using documentstest::DocumentTest;

// The partner of a document: typed text finds a partner by its code or a part of its initials;
// several matches are offered for a choice. A stock-in's supplier is an enabled partner, also found by a
// part of its phone or mobile, and so is the partner of every other kind; a stock-out's customer may
// be a disabled one, and is never found by phone or mobile.
class DocumentPartnerTest : public DocumentTest {
protected:
    void prepare() override
    {
        DocumentTest::prepare();
        const QString wldw = QStringLiteral(
            "INSERT INTO BM_WLDW (BM, MC, JP, DH, SJ, QY_FLAG) VALUES (?, ?, ?, ?, ?, ?)");
        db().exec(wldw, {QStringLiteral("P01"), QStringLiteral("张三商行"), QStringLiteral("ZSSH"),
                         QStringLiteral("0571-8888"), QStringLiteral("13900001111"), QStringLiteral("T")});
        db().exec(wldw, {QStringLiteral("P02"), QStringLiteral("赵四批发"), QStringLiteral("ZSPF"),
                         QStringLiteral("010-1234"), QStringLiteral("13700002222"), QStringLiteral("T")});
        db().exec(wldw, {QStringLiteral("P03"), QStringLiteral("停用单位"), QStringLiteral("TYDW"),
                         QStringLiteral("9999"), QStringLiteral("13600003333"), QStringLiteral("F")});
        db().exec(wldw, {QStringLiteral("P_4"), QStringLiteral("下划线"), QStringLiteral("XHX"), QString(), QString(),
                         QStringLiteral("T")});
    }
};

TEST_P(DocumentPartnerTest, TypedTextFindsTheKindsPartner)
{
    const struct {
        DocumentKind kind;
        const char *typed;
        QList<QString> answers; // the UI port's choices
        const char *partner;    // DWBM afterwards
        int offered;            // partners offered for a choice, 0: no choice asked
        bool warned;
    } cases[] = {
        {DocumentKind::StockIn, "G01", {}, "G01", 0, false},
        {DocumentKind::StockIn, "sh", {}, "P01", 0, false},       // initials, letter case ignored
        {DocumentKind::StockIn, "8888", {}, "P01", 0, false},     // part of the phone
        {DocumentKind::StockIn, "00002222", {}, "P02", 0, false}, // part of the mobile
        {DocumentKind::StockIn, "zs", {QStringLiteral("P02")}, "P02", 2, false},
        {DocumentKind::StockIn, "zs", {}, "", 2, false},  // the choice cancelled
        {DocumentKind::StockIn, "tydw", {}, "", 0, true}, // disabled partners are not found
        {DocumentKind::StockIn, "_", {}, "", 0, true},    // a wildcard is literal text
        {DocumentKind::StockIn, "P_4", {}, "P_4", 0, false},
        {DocumentKind::StockOut, "P01", {}, "P01", 0, false},
        {DocumentKind::StockOut, "sh", {}, "P01", 0, false},   // initials, letter case ignored
        {DocumentKind::StockOut, "8888", {}, "", 0, true},     // the phone is not searched
        {DocumentKind::StockOut, "00002222", {}, "", 0, true}, // nor the mobile
        {DocumentKind::StockOut, "zs", {QStringLiteral("P02")}, "P02", 2, false},
        {DocumentKind::StockOut, "zs", {}, "", 2, false},      // the choice cancelled
        {DocumentKind::StockOut, "tydw", {}, "P03", 0, false}, // disabled partners are found
        {DocumentKind::StockOut, "P03", {}, "P03", 0, false},
        {DocumentKind::StockOut, "_", {}, "", 0, true}, // a wildcard is literal text
        {DocumentKind::StockOut, "P_4", {}, "P_4", 0, false},
        {DocumentKind::PurchaseOrder, "sh", {}, "P01", 0, false},
        {DocumentKind::PurchaseOrder, "0571", {}, "P01", 0, false},
        {DocumentKind::PurchaseOrder, "zs", {QStringLiteral("P02")}, "P02", 2, false},
        {DocumentKind::PurchaseOrder, "tydw", {}, "", 0, true},
        {DocumentKind::PurchaseRequest, "zspf", {}, "P02", 0, false},
        {DocumentKind::PurchaseRequest, "13900001111", {}, "P01", 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + ' ' + c.typed);
        auto s = session(c.kind);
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

TEST_P(DocumentPartnerTest, APickedCodeMustMatchExactly)
{
    auto s = session();
    ASSERT_EQ(s->open(QStringLiteral("240310001100001")), DocumentSession::OpenOutcome::Created);
    EXPECT_FALSE(s->setPartnerCode(QStringLiteral("ZS")));
    EXPECT_TRUE(s->setPartnerCode(QStringLiteral("p01")));
    EXPECT_EQ(s->header().text(0, QStringLiteral("DWMC")), QStringLiteral("张三商行"));
}

INSTANTIATE_ON_BOTH_ENGINES(DocumentPartnerTest);

} // namespace
