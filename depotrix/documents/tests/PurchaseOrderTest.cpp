/*
 * Tests purchase orders (DHD) and purchase requests (SGD) through DocumentSession against a real
 * database. enterOrder creates, saves and optionally audits an order or request with one A001
 * line. receive copies that document into a stock-in and audits it, which is what moves the
 * order's received YDSL and outstanding WDSL. storedLine and shOf then read the stored line and
 * the audit flag back. The tests check how WDSL follows edits, the save checks, the cancel guard,
 * stale forms, copying from source documents, remembered header defaults, purchase history and
 * replenishment lists.
 */
#include "depotrix/documents/extensions/KindPostingExtensions.h"
#include "depotrix/documents/orders/OrderHeaderDefaults.h"
#include "depotrix/documents/orders/OrderReferenceCopy.h"
#include "depotrix/documents/orders/PurchaseHistory.h"
#include "depotrix/documents/reference/ReferenceQuery.h"
#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/documents/stockin/StockInReferenceCopy.h"
#include "depotrix/documents/tests/DocumentFixture.h"
#include "depotrix/shell/data/CachedDataSet.h"

#include "common/Database.h"
#include "common/IniFile.h"
#include "common/SqlValues.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;
using Open = DocumentSession::OpenOutcome;
using Save = DocumentSession::SaveKind;

// kOrder is the number used for orders and requests alike, and kStockIn is the number of the
// stock-in received from it.
const QString kOrder = QStringLiteral("240310001100001");
const QString kStockIn = QStringLiteral("240310001100002");

// Purchase orders and requests: what is outstanding follows what is ordered and received, a cancel
// is refused while a stock-in was taken from the document, and an order form never writes back the
// received quantities a stock-in audit keeps.
class PurchaseOrderTest : public DocumentTest {
protected:
    // Every order session gets the purchase-order auditor, including sessions opened for a
    // purchase request.
    std::unique_ptr<DocumentSession> orderSession(DocumentKind kind = DocumentKind::PurchaseOrder)
    {
        return session(kind, &orderAuditor);
    }

    // An order (request) of `quantity` A001 at 2.50, saved and, when asked, audited.
    void enterOrder(DocumentKind kind, const QString &number, const char *quantity, bool audit)
    {
        // The ASSERTs in this void helper end only the helper on failure, not the calling test,
        // which then fails on its own checks.
        auto s = orderSession(kind);
        ASSERT_EQ(s->open(number), Open::Created);
        s->setPartnerCode(QStringLiteral("G01"));
        ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("A001")));
        ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SL"), QString::fromLatin1(quantity)));
        ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("DJ"), QStringLiteral("2.5")));
        // Saving before the action stores the document so that audit has something stored to work
        // on.
        ASSERT_TRUE(s->save(Save::BeforeAction)) << messages.lastText().toStdString();
        if (audit) {
            ASSERT_TRUE(s->audit()) << messages.lastText().toStdString();
        }
    }

    // A stock-in copied from the order (request) with `quantity` on its first line, saved and audited.
    void receive(DocumentKind source, const QString &sourceNumber, const QString &number, const char *quantity)
    {
        // Uses the stock-in auditor, since auditing the stock-in is what writes the received
        // quantity back to the source's line.
        auto s = session(DocumentKind::StockIn, &stockInAuditor);
        ASSERT_EQ(s->open(number), Open::Created);
        fillHeader(*s);
        // Exactly one line has to be copied from the source into the stock-in's first line, whose
        // quantity is then overridden.
        ASSERT_EQ(copyReferenceLines(db(), *s, source, sourceNumber, 0), 1);
        ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SL"), QString::fromLatin1(quantity)));
        ASSERT_TRUE(s->save(Save::BeforeAction)) << messages.lastText().toStdString();
        ASSERT_TRUE(s->audit()) << messages.lastText().toStdString();
    }

    // "SL/YDSL/WDSL" of the stored first line.
    QString storedLine(const QString &table, const QString &number)
    {
        QSqlQuery query = db().exec(QStringLiteral("SELECT SL, YDSL, WDSL FROM %1 WHERE ID = ? AND XH = 1").arg(table),
                                    {number});
        if (!query.next())
            return {};
        return toDecimal(query.value(0)).toString() + u'/' + toDecimal(query.value(1)).toString() + u'/'
               + toDecimal(query.value(2)).toString();
    }

    // SH is 'T' once audited and 'F' otherwise, as the audit and cancel tests expect.
    QString shOf(const QString &table, const QString &number)
    {
        return db().scalar(QStringLiteral("SELECT SH FROM %1 WHERE ID = ?").arg(table), {number}).toString();
    }

    // Each reference binds to the auditor its unique_ptr owns, so the pointer member has to stay
    // declared above its reference. Both use the base class's message sink.
    std::unique_ptr<DocumentAuditor> orderAuditor_ = documentAuditorOf(DocumentKind::PurchaseOrder, messages);
    DocumentAuditor &orderAuditor = *orderAuditor_;
    std::unique_ptr<DocumentAuditor> stockInAuditor_ = documentAuditorOf(DocumentKind::StockIn, messages);
    DocumentAuditor &stockInAuditor = *stockInAuditor_;
};

TEST_P(PurchaseOrderTest, OutstandingFollowsEveryQuantityChange)
{
    const struct {
        const char *name;
        const char *received; // YDSL before the edit; null: empty
        const char *quantity;
        bool recalculating;
        const char *outstanding;
    } cases[] = {
        {"received 4, ordered 10", "4", "10", true, "6"},  {"nothing received", nullptr, "7", true, "7"},
        {"received 4, switch off", "4", "10", false, "6"}, {"nothing received, switch off", nullptr, "3", false, "3"},
        {"negative quantity", "1", "-3", true, "-4"},
    };
    // Outstanding is SL minus YDSL with a null YDSL counted as 0, whether or not recalculation is
    // switched on. For example, −3 − 1 = −4.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = orderSession();
        ASSERT_EQ(s->open(kOrder), Open::Created);
        ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("A001")));
        EXPECT_EQ(s->lines().decimal(0, QStringLiteral("WDSL")), Decimal(1)) << "a filled line orders one";
        EXPECT_TRUE(s->lines().value(0, QStringLiteral("YDSL")).isNull());
        // YDSL is written straight into the lines, not through line entry, to stand for a quantity
        // already received.
        s->lines().setValue(0, QStringLiteral("YDSL"),
                            c.received ? QVariant(QString::fromLatin1(c.received)) : QVariant());
        s->lineEntry().setRecalculation(c.recalculating);
        s->lineEntry().setValue(0, QStringLiteral("SL"), QString::fromLatin1(c.quantity));
        EXPECT_EQ(s->lines().decimal(0, QStringLiteral("WDSL")), Decimal::fromText(QString::fromLatin1(c.outstanding)));
    }
}

TEST_P(PurchaseOrderTest, ChecksOfHeaderAndLines)
{
    const struct {
        const char *name;
        const char *partner;
        const char *handler;
        const char *quantity; // null: no line with goods
        const char *refusal;  // null: saved
    } cases[] = {
        {"quantity 0", "G01", "001", "0", "当前行的[数量]还没有填写呢！"},
        {"negative quantity", "G01", "001", "-3", nullptr},
        {"no lines", "G01", "001", nullptr, "还没有填写货品明细呢！"},
        {"no partner", nullptr, "001", "1", "还没有填写[往来单位]呢！"},
        {"no handler", "G01", nullptr, "1", "还没有填写[经办人]呢！"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = orderSession();
        // Each case opens a new number, ending in n padded to five digits, so the cases never
        // reopen each other's documents.
        ASSERT_EQ(s->open(QStringLiteral("2403100011%1").arg(++n, 5, 10, QChar(u'0'))), Open::Created);
        if (c.partner)
            s->setPartnerCode(QString::fromLatin1(c.partner));
        if (!c.handler)
            s->header().setValue(0, QStringLiteral("JBRBM"), QString());
        if (c.quantity) {
            ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("A001")));
            ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SL"), QString::fromLatin1(c.quantity)));
        }
        // Messages are cleared so that lastText is the message of this save.
        messages.messages.clear();
        EXPECT_EQ(s->save(Save::Explicit), c.refusal == nullptr);
        EXPECT_EQ(messages.lastText(), c.refusal ? QString::fromUtf8(c.refusal) : QStringLiteral("保存成功！"));
    }
}

TEST_P(PurchaseOrderTest, AnAuditWithoutTheRightStillSavesTheOrder)
{
    // With only these rights granted, audit fails, but the order it saved first stays stored,
    // unaudited.
    grantOnly(QStringLiteral("'DHD1','DHD2','DHD7'"));
    auto s = orderSession();
    ASSERT_EQ(s->open(kOrder), Open::Created);
    s->setPartnerCode(QStringLiteral("G01"));
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("A001")));

    EXPECT_FALSE(s->audit());

    EXPECT_EQ(shOf(QStringLiteral("DHD_ZB"), kOrder), QStringLiteral("F"));
    EXPECT_EQ(s->state(), DocumentState::Saved);
}

TEST_P(PurchaseOrderTest, ReceiptsAndCancelsKeepTheInvariantAndGuardTheCancel)
{
    enterOrder(DocumentKind::PurchaseOrder, kOrder, "10", true);
    receive(DocumentKind::PurchaseOrder, kOrder, kStockIn, "4");
    // Ordered 10 and received 4 leave 6 outstanding on the stored order line.
    EXPECT_EQ(storedLine(QStringLiteral("DHD_MX"), kOrder), QStringLiteral("10/4/6"));

    auto s = orderSession();
    ASSERT_EQ(s->open(kOrder), Open::Opened);
    EXPECT_EQ(s->lines().decimal(0, QStringLiteral("WDSL")), Decimal(6)) << "the order shows what is outstanding";
    messages.messages.clear();
    // Cancel is refused while a stock-in references the order, and SH stays 'T'.
    EXPECT_FALSE(s->cancelAudit());
    EXPECT_EQ(messages.lastText(),
              QStringLiteral("该单已被入库单(") + kStockIn + QStringLiteral(")引用，不能取消审核！"));
    EXPECT_EQ(shOf(QStringLiteral("DHD_ZB"), kOrder), QStringLiteral("T"));
    EXPECT_EQ(s->state(), DocumentState::Audited);

    // Cancelling the stock-in gives the quantity back; it still references the order.
    auto in = session(DocumentKind::StockIn, &stockInAuditor);
    ASSERT_EQ(in->open(kStockIn), Open::Opened);
    ASSERT_TRUE(in->cancelAudit());
    // The cancelled stock-in gives its 4 back, but it still references the order, so the order's
    // cancel is still refused.
    EXPECT_EQ(storedLine(QStringLiteral("DHD_MX"), kOrder), QStringLiteral("10/0/10"));
    EXPECT_FALSE(s->cancelAudit()) << "an unaudited stock-in references the order as well";

    // Deleting the stock-in asks first. Once it is gone, nothing references the order and its
    // cancel succeeds.
    messages.replies = {MsgYes};
    ASSERT_TRUE(in->deleteDocument());
    messages.messages.clear();
    EXPECT_TRUE(s->cancelAudit());
    EXPECT_EQ(messages.lastText(), QStringLiteral("取消审核成功！"));
    EXPECT_EQ(shOf(QStringLiteral("DHD_ZB"), kOrder), QStringLiteral("F"));
}

TEST_P(PurchaseOrderTest, ARequestIsGuardedOnlyByItsOwnLink)
{
    enterOrder(DocumentKind::PurchaseRequest, kOrder, "5", true);
    // A stock-in taken from an order whose number is the request's.
    db().exec(QStringLiteral("INSERT INTO RKD_ZB (ID, RQ, DWBM, ID_DHD, SH) VALUES ('R1', ?, 'G01', ?, 'F')"),
              {QDateTime(login.serverDate, QTime(0, 0)), kOrder});
    auto s = orderSession(DocumentKind::PurchaseRequest);
    ASSERT_EQ(s->open(kOrder), Open::Opened);
    EXPECT_TRUE(s->cancelAudit()) << messages.lastText().toStdString();
    // The request is audited again so that the second cancel attempt starts from an audited
    // request.
    ASSERT_TRUE(s->audit());

    db().exec(QStringLiteral("INSERT INTO RKD_ZB (ID, RQ, DWBM, ID_SGD, SH) VALUES ('R2', ?, 'G01', ?, 'F')"),
              {QDateTime(login.serverDate, QTime(0, 0)), kOrder});
    messages.messages.clear();
    EXPECT_FALSE(s->cancelAudit());
    EXPECT_EQ(messages.lastText(), QStringLiteral("该单已被入库单(R2)引用，不能取消审核！"));
    EXPECT_EQ(shOf(QStringLiteral("SGD_ZB"), kOrder), QStringLiteral("T"));
}

TEST_P(PurchaseOrderTest, AStaleOrderFormNeverWritesBackWhatAStockInReceived)
{
    enterOrder(DocumentKind::PurchaseOrder, kOrder, "10", true);
    // This form was opened before the receipt, so it still shows 10 outstanding.
    auto stale = orderSession();
    ASSERT_EQ(stale->open(kOrder), Open::Opened);
    ASSERT_EQ(stale->lines().decimal(0, QStringLiteral("WDSL")), Decimal(10));

    receive(DocumentKind::PurchaseOrder, kOrder, kStockIn, "4");

    stale->setRemark(QStringLiteral("部分到货"));
    stale->header().setValue(0, QStringLiteral("ZZ"), QStringLiteral("T"));
    // Saving header edits on the audited order keeps the stock-in's 4 received. The lines are read
    // back, not written, so the form then shows 6.
    ASSERT_TRUE(stale->save(Save::Explicit)) << messages.lastText().toStdString();

    EXPECT_EQ(storedLine(QStringLiteral("DHD_MX"), kOrder), QStringLiteral("10/4/6"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT BZ FROM DHD_ZB WHERE ID = ?"), {kOrder}).toString(),
              QStringLiteral("部分到货"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT ZZ FROM DHD_ZB WHERE ID = ?"), {kOrder}).toString(),
              QStringLiteral("T"));
    EXPECT_EQ(stale->lines().decimal(0, QStringLiteral("WDSL")), Decimal(6)) << "the save shows the stored lines again";
}

TEST_P(PurchaseOrderTest, AStaleUnauditedOrderIsRefusedRatherThanOverwritten)
{
    enterOrder(DocumentKind::PurchaseOrder, kOrder, "10", false);
    auto stale = orderSession();
    ASSERT_EQ(stale->open(kOrder), Open::Opened);
    // The stored line changes behind the open form of the unaudited order.
    db().exec(QStringLiteral("UPDATE DHD_MX SET YDSL = 4, WDSL = 6 WHERE ID = ?"), {kOrder});

    ASSERT_TRUE(stale->lineEntry().userEdit(0, QStringLiteral("DJ"), QStringLiteral("3")));
    // The stale save is refused, and the stored line keeps the values written behind the form.
    EXPECT_FALSE(stale->save(Save::Explicit));

    EXPECT_EQ(storedLine(QStringLiteral("DHD_MX"), kOrder), QStringLiteral("10/4/6"));
}

TEST_P(PurchaseOrderTest, CopiesTakeOutstandingFromOrdersAndQuantitiesFromRequestsAndLists)
{
    const QDateTime day(login.serverDate, QTime(0, 0));
    // All three sources are inserted directly and already audited ('T') so that they can be
    // copied.
    db().exec(QStringLiteral("INSERT INTO DHD_ZB (ID, RQ, DWBM, SH) VALUES ('D1', ?, 'G01', 'T')"), {day});
    db().exec(QStringLiteral("INSERT INTO DHD_MX (ID, XH, SPBM, SPTM, SPMC, JLDW, SL, DJ, JE, YDSL, WDSL, CB) "
                             "VALUES ('D1', 1, 'A001', '6901234567892', '可乐', '瓶', 10, 2.5, 25, 4, 6, 'M')"));
    db().exec(QStringLiteral("INSERT INTO SGD_ZB (ID, RQ, DWBM, SH) VALUES ('S1', ?, 'G01', 'T')"), {day});
    db().exec(QStringLiteral("INSERT INTO SGD_MX (ID, XH, SPBM, SPMC, SL, DJ, JE, YDSL, WDSL, CB) "
                             "VALUES ('S1', 1, 'C003', '小白菜', 10, 2.5, 24.99, 4, 6, 'M')"));
    db().exec(QStringLiteral("INSERT INTO BHD_ZB (ID, RQ, CKBM, SH) VALUES ('B1', ?, '01', 'T')"), {day});
    db().exec(QStringLiteral("INSERT INTO BHD_MX (ID, XH, SPBM, SPMC, SL, DJ, JE, CB) "
                             "VALUES ('B1', 1, 'C004', '小白兔', 3, 30, 89, 'M')"));
    const struct {
        const char *name;
        DocumentKind source;
        const char *number;
        const char *goods;
        const char *quantity;
        const char *amount;
    } cases[] = {
        {"order", DocumentKind::PurchaseOrder, "D1", "A001", "6", "15"},
        {"request", DocumentKind::PurchaseRequest, "S1", "C003", "10", "24.99"},
        {"replenishment list", DocumentKind::Replenishment, "B1", "C004", "3", "89"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = orderSession();
        ASSERT_EQ(s->open(kOrder), Open::Created);
        ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("B002")));

        ASSERT_EQ(copyOrderReferenceLines(db(), *s, c.source, QString::fromLatin1(c.number), 0), 1);

        CachedDataSet &lines = s->lines();
        // The B002 line already on the form stays first, and its amount makes up the 3 added to
        // ZJE below.
        ASSERT_EQ(lines.rowCount(), 2) << "lines already there stay";
        EXPECT_EQ(lines.text(0, QStringLiteral("SPBM")), QStringLiteral("B002"));
        EXPECT_EQ(lines.text(1, QStringLiteral("SPBM")), QString::fromLatin1(c.goods));
        // A copied line starts fresh: no barcode even when the source had one, WDSL equal to the
        // copied SL and YDSL null.
        EXPECT_TRUE(lines.text(1, QStringLiteral("SPTM")).isEmpty());
        EXPECT_EQ(lines.decimal(1, QStringLiteral("SL")), Decimal::fromText(QString::fromLatin1(c.quantity)));
        EXPECT_EQ(lines.decimal(1, QStringLiteral("WDSL")), Decimal::fromText(QString::fromLatin1(c.quantity)));
        EXPECT_TRUE(lines.value(1, QStringLiteral("YDSL")).isNull());
        EXPECT_EQ(lines.decimal(1, QStringLiteral("JE")), Decimal::fromText(QString::fromLatin1(c.amount)));
        EXPECT_EQ(s->header().decimal(0, QStringLiteral("ZJE")),
                  Decimal::fromText(QString::fromLatin1(c.amount)) + Decimal(3));
    }
}

TEST_P(PurchaseOrderTest, NewOrdersStartWithTheRememberedHeaderAndADeliveryDateAMonthOn)
{
    QTemporaryDir folder;
    IniFile settings(folder.filePath(QStringLiteral("Default.ini")));
    settings.writeString(QStringLiteral("DHD"), QStringLiteral("DHDD"), QStringLiteral("一号仓"));
    // The defaults read the stored DHDD and set a delivery date JHRQ a month after the server
    // date, as the test name says.
    OrderHeaderDefaults defaults(kindTraits(DocumentKind::PurchaseOrder), settings, login.serverDate);
    auto s = orderSession();
    s->setNewDocumentDefaults([&](CachedDataSet &header) { defaults.fillNew(header); });
    // After each save, the header's values are remembered for the next new order.
    s->setAfterSave([&](const CachedDataSet &header) { defaults.rememberFrom(header); });

    ASSERT_EQ(s->open(kOrder), Open::Created);
    EXPECT_EQ(s->header().text(0, QStringLiteral("DHDD")), QStringLiteral("一号仓"));
    EXPECT_EQ(s->header().text(0, QStringLiteral("ZZ")), QStringLiteral("F"));
    EXPECT_EQ(s->header().value(0, QStringLiteral("JHRQ")).toDateTime().date(), QDate(2024, 4, 9));
    s->setPartnerCode(QStringLiteral("G01"));
    s->header().setValue(0, QStringLiteral("JHRQ"), QDateTime(QDate(2024, 12, 1), QTime(0, 0)));
    s->header().setValue(0, QStringLiteral("LXR"), QStringLiteral("王五"));
    s->header().setValue(0, QStringLiteral("LXDH"), QStringLiteral("123456"));
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("A001")));
    ASSERT_TRUE(s->save(Save::BeforeAction));

    ASSERT_EQ(s->open(QStringLiteral("240310001100009")), Open::Created);
    // The contact and phone saved on the first order are filled into the next new one. JHRQ is set
    // from the server date again, not from the saved header.
    EXPECT_EQ(s->header().text(0, QStringLiteral("LXR")), QStringLiteral("王五"));
    EXPECT_EQ(s->header().text(0, QStringLiteral("LXDH")), QStringLiteral("123456"));
    EXPECT_EQ(s->header().value(0, QStringLiteral("JHRQ")).toDateTime().date(), QDate(2024, 4, 9))
        << "whatever order was shown before";
    EXPECT_TRUE(settings.readString(QStringLiteral("DHD"), QStringLiteral("LXR")).isEmpty())
        << "written when the form closes";
    // Settings reach the INI file only when write() runs, and the DHDD read at the start is
    // written back too.
    defaults.write();
    EXPECT_EQ(settings.readString(QStringLiteral("DHD"), QStringLiteral("LXR")), QStringLiteral("王五"));
    EXPECT_EQ(settings.readString(QStringLiteral("DHD"), QStringLiteral("DHDD")), QStringLiteral("一号仓"));
}

TEST_P(PurchaseOrderTest, HistoryShowsTheTenCheapestStockInLinesNewestFirstAmongEqualPrices)
{
    const char *prices[] = {"5", "3", "4", "3", "9", "1", "8", "3", "7", "2", "6", "10"};
    // Twelve stock-in lines of A001 at one unit each, with dates cycling over three days (i % 3)
    // and numbers R10 to R21.
    for (int i = 0; i < 12; ++i) {
        const QString id = QStringLiteral("R%1").arg(i + 10);
        db().exec(QStringLiteral("INSERT INTO RKD_ZB (ID, RQ, DWBM, DWMC, SH) VALUES (?, ?, 'G01', '甲供应商', 'F')"),
                  {id, QDateTime(QDate(2024, 1, 1 + i % 3), QTime(0, 0))});
        db().exec(QStringLiteral("INSERT INTO RKD_MX (ID, XH, SPBM, SL, DJ, JE) VALUES (?, 1, 'A001', 1, ?, ?)"),
                  {id, QString::fromLatin1(prices[i]), QString::fromLatin1(prices[i])});
    }
    CachedDataSet rows;
    loadPurchaseHistory(db(), QStringLiteral("A001"), rows);

    QStringList shown;
    for (int row = 0; row < rows.rowCount(); ++row)
        shown << rows.decimal(row, QStringLiteral("DJ")).toString() + u':' + rows.text(row, QStringLiteral("ID"));
    // Price 3 on R11 and R17 (both Jan 2) and R13 (Jan 1): the newest day first, then the higher number.
    EXPECT_EQ(shown.join(u' '), QStringLiteral("1:R15 2:R19 3:R17 3:R11 3:R13 4:R12 5:R10 6:R20 7:R18 8:R16"));

    // Goods without stock-in lines give no rows, and reloading into the same set drops the earlier
    // rows.
    loadPurchaseHistory(db(), QStringLiteral("C003"), rows);
    EXPECT_EQ(rows.rowCount(), 0);
}

TEST_P(PurchaseOrderTest, AnAuditedReplenishmentListIsOfferedToOrdersAndItsCancelIsNeverBlocked)
{
    const QString list = QStringLiteral("240310001100007");
    const std::unique_ptr<DocumentAuditor> listAuditor = documentAuditorOf(DocumentKind::Replenishment, messages);
    auto bhd = session(DocumentKind::Replenishment, listAuditor.get());
    ASSERT_EQ(bhd->open(list), Open::Created);
    // A new replenishment list starts with warehouse 01.
    EXPECT_EQ(bhd->header().text(0, QStringLiteral("CKBM")), QStringLiteral("01"));
    ASSERT_TRUE(bhd->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("C004")));
    ASSERT_TRUE(bhd->lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("3")));
    ASSERT_TRUE(bhd->audit()) << messages.lastText().toStdString();

    ReferenceSearch search;
    // Searching on the server date offers the audited list first.
    search.from = search.to = login.serverDate;
    const SqlStatement statement = referenceQuery(db().dialect(), kindTraits(DocumentKind::Replenishment),
                                                  referenceColumnsOf(DocumentKind::Replenishment), search, login);
    QSqlQuery offered = db().exec(statement.sql, statement.params);
    ASSERT_TRUE(offered.next());
    EXPECT_EQ(offered.value(0).toString(), list);

    auto order = orderSession();
    ASSERT_EQ(order->open(kOrder), Open::Created);
    order->setPartnerCode(QStringLiteral("G01"));
    // An order is copied from the list and audited, yet cancelling the list's own audit afterwards
    // still succeeds.
    ASSERT_EQ(copyOrderReferenceLines(db(), *order, DocumentKind::Replenishment, list, 0), 1);
    ASSERT_TRUE(order->audit()) << messages.lastText().toStdString();

    messages.messages.clear();
    EXPECT_TRUE(bhd->cancelAudit());
    EXPECT_EQ(messages.lastText(), QStringLiteral("取消审核成功！"));
    EXPECT_EQ(shOf(QStringLiteral("BHD_ZB"), list), QStringLiteral("F"));
}

// Instantiates every TEST_P above for the test engines.
INSTANTIATE_ON_BOTH_ENGINES(PurchaseOrderTest);

} // namespace
