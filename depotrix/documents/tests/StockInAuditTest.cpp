/*
 * Drives stock-in documents through save, audit and cancel with a PostingAuditor. It checks the
 * effects outside the document: the received and outstanding quantities of a linked order (DHD) or
 * request (SGD), the summed stock, the goods' price in BM_SP and the stock rows' user-defined
 * columns. Source documents are inserted straight into <kind>_ZB and <kind>_MX. receive enters,
 * saves and audits a new stock-in line by line. cancel reopens a stock-in that an earlier receive
 * saved and cancels its audit.
 */
#include "depotrix/documents/extensions/KindPostingExtensions.h"
#include "depotrix/documents/posting/PostingAuditor.h"
#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/documents/tests/DocumentFixture.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;

// One line of a source document: the quantity ordered, already received and still outstanding,
// written to SL, YDSL and WDSL.
struct SourceLine {
    const char *goods;
    int ordered, received, outstanding; // SL, YDSL, WDSL
};

struct ReceivedLine {
    const char *goods;
    const char *quantity;
    // The unit price typed into DJ; tests that do not look at prices leave it at 1.
    const char *price = "1";
};

// A stock-in audits into stock and, besides, fulfils its order or request, sets the goods' purchase
// price and carries its user-defined columns into the stock rows.
class StockInAuditTest : public DocumentTest {
protected:
    // Inserts a source header dated at the server date with partner G01 and SH 'T'. Its lines
    // follow with XH numbered from 1 in list order, the order in which sourceState reads them
    // back.
    void addSource(const QString &kind, const QString &id, const QList<SourceLine> &lines)
    {
        db().exec(QStringLiteral("INSERT INTO %1_ZB (ID, RQ, DWBM, SH) VALUES (?, ?, 'G01', 'T')").arg(kind),
                  {id, QDateTime(login.serverDate, QTime(0, 0))});
        int xh = 0;
        for (const SourceLine &line : lines)
            db().exec(
                QStringLiteral("INSERT INTO %1_MX (ID, XH, SPBM, SL, YDSL, WDSL) VALUES (?, ?, ?, ?, ?, ?)").arg(kind),
                {id, ++xh, QString::fromLatin1(line.goods), line.ordered, line.received, line.outstanding});
    }

    // "YDSL/WDSL" of each source line, in line order.
    QString sourceState(const QString &kind, const QString &id)
    {
        QStringList states;
        QSqlQuery query = db().exec(QStringLiteral("SELECT YDSL, WDSL FROM %1_MX WHERE ID = ? ORDER BY XH").arg(kind),
                                    {id});
        while (query.next())
            states << toDecimal(query.value(0)).toString() + u'/' + toDecimal(query.value(1)).toString();
        return states.join(u';');
    }

    // Enters, saves and audits a stock-in linked to a source document through `linkColumn`.
    bool receive(const QString &number, const QList<ReceivedLine> &lines, const QString &linkColumn = {},
                 const QString &sourceId = {})
    {
        // Each call opens a fresh session on the shared auditor, and the number must be new, since
        // open is expected to create it.
        auto s = session(DocumentKind::StockIn, &auditor);
        EXPECT_EQ(s->open(number), DocumentSession::OpenOutcome::Created);
        fillHeader(*s);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const int row = i == 0 ? 0 : s->lineEntry().appendLine();
            EXPECT_TRUE(s->lineEntry().userEdit(row, QStringLiteral("SPBM"), QString::fromLatin1(lines[i].goods)));
            EXPECT_TRUE(s->lineEntry().userEdit(row, QStringLiteral("SL"), QString::fromLatin1(lines[i].quantity)));
            EXPECT_TRUE(s->lineEntry().userEdit(row, QStringLiteral("DJ"), QString::fromLatin1(lines[i].price)));
        }
        // The link to the source is set on the header after the lines and before the save; with no
        // link column the stock-in is linked to nothing.
        if (!linkColumn.isEmpty())
            s->header().setValue(0, linkColumn, sourceId);
        // The save must succeed and only the audit's result is returned, so a refused audit leaves
        // a saved, unaudited stock-in under that number.
        EXPECT_TRUE(s->save(DocumentSession::SaveKind::BeforeAction)) << messages.lastText().toStdString();
        return s->audit();
    }

    // open must report Opened, so the number has to belong to a stock-in saved earlier.
    bool cancel(const QString &number)
    {
        auto s = session(DocumentKind::StockIn, &auditor);
        EXPECT_EQ(s->open(number), DocumentSession::OpenOutcome::Opened);
        return s->cancelAudit();
    }

    // Sums KCSL over every warehouse and batch of the goods item; the text form drops trailing
    // zeros, as in "15".
    QString stockOf(const char *goods)
    {
        const QVariant quantity = db().scalar(QStringLiteral("SELECT SUM(KCSL) FROM KC_KCDTB WHERE SPBM = ?"),
                                              {QString::fromLatin1(goods)});
        return toDecimal(quantity).toString();
    }

    // Reads the goods' price in the same text form, so a stored 2.00 reads as "2".
    QString priceOf(const char *goods)
    {
        return toDecimal(db().scalar(QStringLiteral("SELECT DJ FROM BM_SP WHERE BM = ?"), {QString::fromLatin1(goods)}))
            .toString();
    }

    // Built with the posting extension for stock-ins and handed to every session this fixture
    // opens, so audits and cancels go through it.
    PostingAuditor auditor{messages, postingExtensionOf(DocumentKind::StockIn)};
};

// Each case gets a new source S1, S2, … and a new stock-in, linked through ID_DHD for an order and
// ID_SGD for a request. Receiving 10 and 10 against lines A001 10, C003 5, A001 10 fills each A001
// line in turn: 10/0;0/5;10/0. Receiving 5 against lines of 3 and 10 fills the first and puts 2 on
// the second: 3/0;2/8. Goods the source does not hold pass without touching it.
TEST_P(StockInAuditTest, FulfilmentOfTheLinkedOrderOrRequest)
{
    const QString overOrder = QStringLiteral("审核通过失败！原因：审核通过后，当前行货品的入库数量大于订货数量！");
    const QString overRequest = QStringLiteral("审核通过失败！原因：审核通过后，当前行货品的入库数量大于申购数量！");
    const struct {
        const char *name;
        const char *kind;
        QList<SourceLine> source;
        QList<ReceivedLine> received;
        QString refusal; // empty: the audit goes through
        const char *after;
    } cases[] = {
        {"part of an order", "DHD", {{"A001", 10, 0, 10}}, {{"A001", "6"}}, {}, "6/4"},
        {"more than is outstanding", "DHD", {{"A001", 10, 6, 4}}, {{"A001", "5"}}, overOrder, "6/4"},
        {"exactly what is outstanding", "DHD", {{"A001", 10, 6, 4}}, {{"A001", "4"}}, {}, "10/0"},
        {"one goods item on two order lines",
         "DHD",
         {{"A001", 10, 0, 10}, {"C003", 5, 0, 5}, {"A001", 10, 0, 10}},
         {{"A001", "10"}, {"A001", "10"}},
         {},
         "10/0;0/5;10/0"},
        {"one line across two order lines",
         "DHD",
         {{"A001", 3, 0, 3}, {"A001", 10, 0, 10}},
         {{"A001", "5"}},
         {},
         "3/0;2/8"},
        {"goods the order does not hold", "DHD", {{"C003", 5, 0, 5}}, {{"A001", "6"}}, {}, "0/5"},
        {"more than requested", "SGD", {{"A001", 2, 0, 2}}, {{"A001", "3"}}, overRequest, "0/2"},
        {"part of a request", "SGD", {{"A001", 2, 0, 2}}, {{"A001", "1"}}, {}, "1/1"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString kind = QString::fromLatin1(c.kind);
        const QString sourceId = QStringLiteral("S%1").arg(++n);
        // Pads n to four digits, giving 15-character numbers such as 240310001100001.
        const QString number = QStringLiteral("24031000110%1").arg(n, 4, 10, QChar(u'0'));
        addSource(kind, sourceId, c.source);
        const QString stockBefore = stockOf("A001");
        // Cleared so that the search below sees only this case's messages, since the refusal need
        // not be the last one.
        messages.messages.clear();

        const bool audited = receive(number, c.received,
                                     kind == u"DHD" ? QStringLiteral("ID_DHD") : QStringLiteral("ID_SGD"), sourceId);

        EXPECT_EQ(audited, c.refusal.isEmpty());
        EXPECT_EQ(sourceState(kind, sourceId), QString::fromLatin1(c.after));
        if (!c.refusal.isEmpty()) {
            EXPECT_TRUE(std::any_of(messages.messages.begin(), messages.messages.end(), [&](const auto &m) {
                return m.text == c.refusal;
            })) << messages.lastText().toStdString();
            // stockBefore is read per case because accepted cases keep adding A001 stock.
            EXPECT_EQ(stockOf("A001"), stockBefore) << "a refused audit posts nothing";
            // A refused audit leaves no RKD_ZB header of this number with SH 'T'.
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RKD_ZB WHERE ID = ? AND SH = 'T'"), {number}), 0);
        }
    }
}

TEST_P(StockInAuditTest, CancellingGivesTheQuantityBackToTheOrder)
{
    addSource(QStringLiteral("DHD"), QStringLiteral("D1"), {{"A001", 10, 0, 10}, {"A001", 4, 0, 4}});
    // The 12 received fill the first line's 10 and put 2 on the second: 10/0;2/2.
    ASSERT_TRUE(
        receive(QStringLiteral("240310001100001"), {{"A001", "12"}}, QStringLiteral("ID_DHD"), QStringLiteral("D1")));
    EXPECT_EQ(sourceState(QStringLiteral("DHD"), QStringLiteral("D1")), QStringLiteral("10/0;2/2"));

    // The cancel gives back all 12 across both lines and posts the stock back to 0.
    ASSERT_TRUE(cancel(QStringLiteral("240310001100001")));
    EXPECT_EQ(sourceState(QStringLiteral("DHD"), QStringLiteral("D1")), QStringLiteral("0/10;0/4"));
    EXPECT_EQ(stockOf("A001"), QStringLiteral("0"));
}

// A cancel moves the order back by exactly what its audit moved: a return can give back only what was
// received, and a cancel that could not move its full quantity is refused in its own words.
TEST_P(StockInAuditTest, ReturnsAgainstAnOrderOrRequestAreReversedExactly)
{
    const QString returnTooMuch = QStringLiteral("审核通过失败！原因：审核通过后，当前行货品的已到货数量将为负数！");
    for (const char *kind : {"DHD", "SGD"}) {
        SCOPED_TRACE(kind);
        const QString source = QString::fromLatin1(kind);
        const QString link = source == u"DHD" ? QStringLiteral("ID_DHD") : QStringLiteral("ID_SGD");
        const QString over = source == u"DHD" ? QStringLiteral("订货数量") : QStringLiteral("申购数量");
        // Each kind gets its own number prefix, so the stock-ins saved for DHD, the refused one
        // included, do not collide with those for SGD. number(n) is the prefix followed by 000n.
        const QString prefix = QStringLiteral("2403100011%1").arg(source == u"DHD" ? 1 : 2);
        const auto number = [&](int n) { return prefix + QStringLiteral("000%1").arg(n); };
        addSource(source, source + QStringLiteral("3"), {{"A001", 10, 0, 10}});
        addSource(source, source + QStringLiteral("4"), {{"A001", 10, 0, 10}});
        const auto state = [&](const char *id) { return sourceState(source, QString::fromLatin1(id).prepend(source)); };

        // Stock from elsewhere, so that only the order can refuse.
        ASSERT_TRUE(receive(number(5), {{"A001", "5"}}));
        // A return against an order nothing was received on could never be cancelled exactly.
        EXPECT_FALSE(receive(number(1), {{"A001", "-2"}}, link, source + QStringLiteral("3")));
        // Refused because received would go from 0 to -2; the source stays at 0/10.
        EXPECT_EQ(messages.lastText(), returnTooMuch);
        EXPECT_EQ(state("3"), QStringLiteral("0/10"));

        // Receipt 10, return 2, receipt 2: the receipt's cancel would give back 10 of 8 received, the
        // return's cancel would receive 12 of 10.
        ASSERT_TRUE(receive(number(2), {{"A001", "10"}}, link, source + QStringLiteral("4")));
        ASSERT_TRUE(receive(number(3), {{"A001", "-2"}}, link, source + QStringLiteral("4")));
        EXPECT_EQ(state("4"), QStringLiteral("8/2"));
        // Cancelling the receipt of 10 would take received from 8 to -2, so it is refused.
        EXPECT_FALSE(cancel(number(2)));
        EXPECT_EQ(messages.lastText(),
                  QStringLiteral("取消审核失败！原因：取消审核后，当前行货品的已到货数量将为负数！"));
        ASSERT_TRUE(receive(number(4), {{"A001", "2"}}, link, source + QStringLiteral("4")));
        EXPECT_EQ(state("4"), QStringLiteral("10/0"));
        // After receipt 4 the source is at 10/0; cancelling the return of -2 would raise received
        // to 12 of 10 ordered, so it is refused.
        EXPECT_FALSE(cancel(number(3)));
        EXPECT_EQ(messages.lastText(),
                  QStringLiteral("取消审核失败！原因：取消审核后，当前行货品的入库数量大于%1！").arg(over));
        EXPECT_EQ(state("4"), QStringLiteral("10/0"));
        // Stock is 5 unlinked + 10 − 2 + 2 = 15; the refused audit and cancels posted nothing.
        EXPECT_EQ(stockOf("A001"), QStringLiteral("15"));

        // Cancelled latest first, every step moves back exactly what it moved.
        ASSERT_TRUE(cancel(number(4)));
        EXPECT_EQ(state("4"), QStringLiteral("8/2"));
        ASSERT_TRUE(cancel(number(3)));
        EXPECT_EQ(state("4"), QStringLiteral("10/0"));
        ASSERT_TRUE(cancel(number(2)));
        EXPECT_EQ(state("4"), QStringLiteral("0/10"));
        // With all three cancelled the source is back at 0/10, and only the 5 unlinked units
        // remain.
        EXPECT_EQ(stockOf("A001"), QStringLiteral("5"));
        // Clears the stock so that the second kind starts with no stock rows.
        db().exec(QStringLiteral("DELETE FROM KC_KCDTB"));
    }
}

// A return and a receipt on one stock-in move the order by their net, whatever their line order, and
// its cancel moves back exactly that net.
TEST_P(StockInAuditTest, ReturnAndReceiptLinesMoveTheOrderByTheirNetInEitherLineOrder)
{
    const struct {
        const char *name;
        QList<ReceivedLine> received;
    } cases[] = {
        {"return line first", {{"A001", "-2"}, {"A001", "5"}}},
        {"receipt line first", {{"A001", "5"}, {"A001", "-2"}}},
    };
    // Stock from elsewhere, so that only the order can refuse.
    ASSERT_TRUE(receive(QStringLiteral("240310001100001"), {{"A001", "10"}}));
    // n starts at 1, so the first linked stock-in is numbered 240310001100002, after the unlinked
    // one above.
    int n = 1;
    for (const char *kind : {"DHD", "SGD"}) {
        const QString source = QString::fromLatin1(kind);
        const QString link = source == u"DHD" ? QStringLiteral("ID_DHD") : QStringLiteral("ID_SGD");
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(kind) + ' ' + c.name);
            const QString sourceId = QStringLiteral("S%1").arg(++n);
            const QString number = QStringLiteral("24031000110%1").arg(n, 4, 10, QChar(u'0'));
            addSource(source, sourceId, {{"A001", 10, 0, 10}});

            EXPECT_TRUE(receive(number, c.received, link, sourceId)) << messages.lastText().toStdString();
            // In both line orders the source moves by the net 5 − 2 = 3, leaving 7 outstanding.
            // With the return first, its -2 alone would have made received negative, yet the audit
            // goes through.
            EXPECT_EQ(sourceState(source, sourceId), QStringLiteral("3/7"));
            EXPECT_TRUE(cancel(number)) << messages.lastText().toStdString();
            EXPECT_EQ(sourceState(source, sourceId), QStringLiteral("0/10"));
            // Each cancel leaves only the 10 unlinked units in stock.
            EXPECT_EQ(stockOf("A001"), QStringLiteral("10"));
        }
    }
}

TEST_P(StockInAuditTest, ADeletedOrderIsPassedOver)
{
    // GONE names no source document, yet the audit goes through and posts the 6 units.
    ASSERT_TRUE(
        receive(QStringLiteral("240310001100001"), {{"A001", "6"}}, QStringLiteral("ID_DHD"), QStringLiteral("GONE")));
    EXPECT_EQ(stockOf("A001"), QStringLiteral("6"));
}

TEST_P(StockInAuditTest, TheFirstLineOfAGoodsItemSetsItsPrice)
{
    ASSERT_TRUE(receive(QStringLiteral("240310001100001"),
                        {{"A001", "1", "2.00"}, {"C003", "1", "0.8"}, {"A001", "1", "2.50"}}));
    // A001's first line at 2.00 sets its price and the later line at 2.50 does not; 2.00 reads
    // back as "2".
    EXPECT_EQ(priceOf("A001"), QStringLiteral("2"));
    EXPECT_EQ(priceOf("C003"), QStringLiteral("0.8"));
}

TEST_P(StockInAuditTest, GoodsDeletedBeforeTheAuditArePostedAllTheSameWithoutAPrice)
{
    auto s = session(DocumentKind::StockIn, &auditor);
    saveStockIn(*s, QStringLiteral("240310001100001"), 4);
    // The goods row is removed after the save and before the audit.
    db().exec(QStringLiteral("DELETE FROM BM_SP WHERE BM = 'A001'"));

    ASSERT_TRUE(s->audit()) << messages.lastText().toStdString();
    EXPECT_EQ(messages.lastText(), QStringLiteral("审核通过成功！"));
    EXPECT_EQ(stockOf("A001"), QStringLiteral("4"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BM_SP WHERE BM = 'A001'")), 0) << "no price, no goods made up";
    ASSERT_TRUE(s->cancelAudit()) << messages.lastText().toStdString();
    EXPECT_EQ(stockOf("A001"), QStringLiteral("0"));
}

TEST_P(StockInAuditTest, UserDefinedColumnsReachTheStockRowOnAuditAndCancel)
{
    auto s = session(DocumentKind::StockIn, &auditor);
    saveStockIn(*s, QStringLiteral("240310001100001"), 4);
    // Sets the five user-defined columns on every stock-in line, after the save and before the
    // audit.
    db().exec(QStringLiteral("UPDATE RKD_MX SET DEF1 = 'a', DEF2 = 'b', DEF3 = 'c', DEF4 = 'd', DEF5 = 'e'"));
    const QString stockDefs = QStringLiteral(
        "SELECT DEF1 || DEF2 || DEF3 || DEF4 || DEF5 FROM KC_KCDTB WHERE SPBM = 'A001'");

    ASSERT_TRUE(s->audit());
    EXPECT_EQ(db().scalar(stockDefs).toString(), QStringLiteral("abcde"));

    // Blanked on the stock row, so the check after the cancel can pass only if the cancel writes
    // the columns again; with NULLs the || concatenation does not give "abcde".
    db().exec(QStringLiteral("UPDATE KC_KCDTB SET DEF1 = NULL, DEF2 = NULL, DEF3 = NULL, DEF4 = NULL, DEF5 = NULL"));
    ASSERT_TRUE(s->cancelAudit());
    EXPECT_EQ(db().scalar(stockDefs).toString(), QStringLiteral("abcde"));
}

INSTANTIATE_ON_BOTH_ENGINES(StockInAuditTest);

} // namespace
