/*
 * Tests the year end on each database engine, with stock that comes from documents alone: the
 * carry-forward, the clearing, refusals of postings into a carried year, the ledger's stock
 * update, and two races between operators. The helpers turn the stock table, the period report,
 * the ledger and the carried opening into "quantity/amount" strings, so a single comparison checks
 * both figures. expectAgreement ties three views of the stock together after each step.
 * meetBeforeTheCommit starts a second operator in a child process at the moment the first reaches
 * its COMMIT.
 */
#include "depotrix/documents/repository/DocumentRepository.h"
#include "depotrix/reports/GoodsLedger.h"
#include "depotrix/reports/LedgerCorrections.h"
#include "depotrix/reports/PeriodStockEngine.h"
#include "depotrix/yearend/tests/YearEndFixture.h"

#include "common/StatementObserver.h"
#include "testsupport/LimitedChild.h"

#include <QFile>
#include <QMap>

#include <functional>

namespace {

using K = DocumentKind;

// The year end on an account set whose stock comes from its documents alone.
class ClosedYearTest : public YearEndFixture {
protected:
    // Whatever stock rows the fixture left are removed, so each test's stock is only what its own
    // saved documents posted. The server date 2015-01-20 falls in the year after 2014, the year
    // most tests carry forward.
    void prepare() override
    {
        YearEndFixture::prepare();
        db().exec(QStringLiteral("DELETE FROM KC_KCDTB"));
        admin.serverDate = QDate(2015, 1, 20);
        admin.priceDecimals = kPriceDecimals;
        admin.qtyDecimals = 4;
    }

    // Quantity 10 and amount 50 give "10/50", the form every expected value below uses.
    static QString both(Decimal quantity, Decimal amount) { return quantity.toString() + u'/' + amount.toString(); }

    // Every stock row, "warehouse|goods|batch" to "quantity/amount", empty rows left out.
    QMap<QString, QString> stockRows()
    {
        // Rows whose quantity and amount are both zero are left out, so an emptied row and a
        // missing row read alike. An empty batch gives a key such as "01|M1|".
        QMap<QString, QString> rows;
        QSqlQuery query = db().exec(QStringLiteral("SELECT CKBM, SPBM, PH, KCSL, KCJE FROM KC_KCDTB"));
        while (query.next()) {
            const Decimal quantity = toDecimal(query.value(3), 4), amount = toDecimal(query.value(4), 2);
            if (!quantity.isZero() || !amount.isZero())
                rows.insert(
                    QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString()}.join(
                        u'|'),
                    both(quantity, amount));
        }
        return rows;
    }

    // A row that is absent or empty reads "0/0". The batch defaults to empty, which is the key of
    // unbatched goods.
    QString stock(const char *warehouse, const char *goods, const char *batch = "")
    {
        return stockRows().value(
            QStringLiteral("%1|%2|%3").arg(QLatin1String(warehouse), QLatin1String(goods), QLatin1String(batch)),
            QStringLiteral("0/0"));
    }

    // The period report's closing of every goods item of each warehouse, as the stock rows would give
    // it: "warehouse|goods" to "quantity/amount", zeros left out.
    QMap<QString, QString> periodClosings(const QDate &from, const QDate &to)
    {
        // Only warehouses 01, 02 and 03 are looked at, the ones the tests use. The report keys by
        // goods without batch, so its closings are compared against stock summed over batches.
        QMap<QString, QString> closings;
        for (const char *warehouse : {"01", "02", "03"})
            EXPECT_TRUE(PeriodStockEngine(db(), admin)
                            .compute({from, to, QString::fromLatin1(warehouse)}, PeriodDetail::ByDirection,
                                     PeriodValues::QuantitiesAndAmounts,
                                     [&](const GoodsPeriodStock &goods) {
                                         if (!goods.closingQuantity().isZero() || !goods.closingAmount().isZero())
                                             closings.insert(QLatin1String(warehouse) + u'|' + goods.code,
                                                             both(goods.closingQuantity(), goods.closingAmount()));
                                     }))
                << warehouse << " " << sink.lastText().toStdString();
        return closings;
    }

    QString ledgerClosing(const QString &warehouse, const QString &goods, const QString &batch, const QDate &from,
                          const QDate &to)
    {
        // A fresh ledger for each stock row, narrowed to that row's batch and warehouse. A failed
        // compute reports the sink's last message.
        GoodsLedger ledger(db(), admin, sink);
        LedgerRequest request{ledger.goods(goods), batch, warehouse, from, to};
        EXPECT_TRUE(ledger.compute(request)) << sink.lastText().toStdString();
        return both(ledger.closingQuantity(), ledger.closingAmount());
    }

    // The period report, the ledger of every stock row and the stock table tell the same stock as at
    // the last document: the reports over the year of that day up to it.
    void expectAgreement(const QDate &lastDay, const char *step)
    {
        // The reports start on 1 January of lastDay's year. After a carry-forward, the opening
        // dated that day stands in for every earlier year.
        SCOPED_TRACE(step);
        const QDate from(lastDay.year(), 1, 1);
        const QMap<QString, QString> rows = stockRows();
        QMap<QString, Decimal> quantities, amounts;
        // Every stock row must match its own ledger. Meanwhile its figures are summed per
        // warehouse and goods: batches P1 and P2 of A1 in 01 both add into "01|A1".
        for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
            const QStringList key = row.key().split(u'|');
            const QStringList value = row.value().split(u'/');
            quantities[key[0] + u'|' + key[1]] += Decimal::fromText(value[0]);
            amounts[key[0] + u'|' + key[1]] += Decimal::fromText(value[1]);
            EXPECT_EQ(ledgerClosing(key[0], key[1], key[2], from, lastDay), row.value()) << row.key().toStdString();
        }
        QMap<QString, QString> fromStock;
        // Totals that are zero in both figures are dropped, by the same rule periodClosings
        // applies to the report.
        for (auto goods = quantities.cbegin(); goods != quantities.cend(); ++goods)
            if (!goods.value().isZero() || !amounts[goods.key()].isZero())
                fromStock.insert(goods.key(), both(goods.value(), amounts[goods.key()]));
        // The report's closings per goods item must equal the stock summed over batches, warehouse
        // by warehouse.
        EXPECT_EQ(periodClosings(from, lastDay), fromStock);
    }

    // What the carried opening of `day` holds of the goods in the warehouse.
    QString carried(const char *day, const char *warehouse, const char *goods)
    {
        // The lines of the opening documents dated that day, bounded by text times 00:00:00 to
        // 23:59:59, are summed for one warehouse and one goods item.
        QSqlQuery query = db().exec(
            QStringLiteral("SELECT SUM(M.SL), SUM(M.JE) FROM QCKCD_ZB Z JOIN QCKCD_MX M ON M.ID = "
                           "Z.ID WHERE Z.RQ >= ? AND Z.RQ < ? AND Z.CKBM = ? AND M.SPBM = ?"),
            {QString::fromLatin1(day) + QStringLiteral(" 00:00:00"),
             QString::fromLatin1(day) + QStringLiteral(" 23:59:59"), QString::fromLatin1(warehouse),
             QString::fromLatin1(goods)});
        EXPECT_TRUE(query.next());
        return both(toDecimal(query.value(0), 4), toDecimal(query.value(1), 2));
    }

    bool refusedAsClosed(const char *year)
    {
        // A posting into a carried year is recognised by this phrase followed by the year,
        // whatever else the message says.
        return sink.lastText().contains(QString::fromLatin1(year) + QStringLiteral("年已经年终结转"));
    }

    // Two operators meet at the window: `first` runs here, `second` in another process on a connection
    // of its own, beginning once `first` has done all its work but the commit, which waits until
    // `second` waits for it (on SQLite, where that cannot be seen, a moment). Whether `first`
    // succeeded, and what `second` returned.
    std::pair<bool, QString> meetBeforeTheCommit(const std::function<bool()> &first,
                                                 const std::function<QString(Database &)> &second)
    {
        // Two marker files pass the timing between processes. "go" is touched when the first
        // operator reaches COMMIT. "begun" is touched by the child once its own connection is
        // open. Both are removed first, so markers from an earlier case cannot start the child
        // early.
        const QString go = scratch().folder() + QStringLiteral("/go");
        const QString begun = scratch().folder() + QStringLiteral("/begun");
        QFile::remove(go);
        QFile::remove(begun);
        testsupport::BackgroundChild other(qint64(1) << 30, [&] {
            testsupport::waitForFile(go, 10000);
            auto own = scratch().openAnother();
            testsupport::touch(begun);
            return second(*own);
        });
        // A separate connection from which the test watches for sessions waiting on a lock.
        auto watcher = scratch().openAnother();
        bool met = false;
        // The observer sees every statement, but acts only on the first COMMIT. It holds the first
        // operator there until the child has begun and is waiting on its lock. If "begun" never
        // appears within 10000 ms, it goes on without waiting for a lock waiter.
        observeStatements([&](const QString &sql, const QVariantList &) {
            if (met || sql != QLatin1String("COMMIT"))
                return;
            met = true;
            testsupport::touch(go);
            if (testsupport::waitForFile(begun, 10000))
                testsupport::waitForLockWaiters(*watcher);
        });
        const bool succeeded = first();
        // The observer is removed before the child is awaited, so statements run after this point
        // are not held.
        observeStatements({});
        EXPECT_TRUE(met);
        // The child's text is whatever `second` returned: the last message its operator was shown.
        const testsupport::ChildOutcome outcome = other.wait();
        EXPECT_TRUE(outcome.finished) << outcome.failure.toStdString();
        return {succeeded, outcome.text};
    }

    // Empties the stock-in, opening and stock tables, so each case of a looping test starts from
    // the same empty state.
    void clearDocumentsAndStock()
    {
        for (const char *table : {"RKD_ZB", "RKD_MX", "QCKCD_ZB", "QCKCD_MX", "KC_KCDTB"})
            db().exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    }
};

// R1 puts 10/50 in 2014. Q15, a January opening, posts 3/18 on its own, so stock is 13/68. The
// carry-forward undoes Q15 and carries 10/50. The carried opening does not post, so stock stays
// 13/68. Cancelling Q15 takes it back to 10/50.
TEST_P(ClosedYearTest, TheNewYearsOpeningStockCountsOnceOnTopOfTheCarriedOpening)
{
    save({K::StockIn, "R1", "2014-06-01", "01", {}, {}, {{"M1", "", "10", "50", "M"}}});
    save({K::OpeningStock, "Q15", "2015-01-10", "01", {}, {}, {{"M1", "", "3", "18", "M"}}});
    ASSERT_TRUE(carryForward("2014")) << sink.lastText().toStdString();
    ASSERT_TRUE(clearYear("2014")) << sink.lastText().toStdString();
    // The stock of 31 December, without the January document that posted on its own.
    EXPECT_EQ(carried("2015-01-01", "01", "M1"), QStringLiteral("10/50"));
    EXPECT_EQ(stock("01", "M1"), QStringLiteral("13/68"));
    expectAgreement(QDate(2015, 1, 31), "after the year end");
    ASSERT_TRUE(post(K::OpeningStock, "Q15", PostingAction::Cancel)) << sink.lastText().toStdString();
    EXPECT_EQ(stock("01", "M1"), QStringLiteral("10/50"));
    expectAgreement(QDate(2015, 1, 31), "after the January opening was cancelled");
}

TEST_P(ClosedYearTest, DocumentsDatedInACarriedYearNoLongerMoveItsStock)
{
    save({K::StockIn, "R1", "2014-06-01", "01", {}, {}, {{"M1", "", "10", "50", "M"}}});
    // R3 and R4 are saved as drafts of December: neither has moved stock.
    save({K::StockIn, "R3", "2014-12-15", "02", {}, {}, {{"M1", "", "5", "25", "M"}}, false});
    save({K::StockIn, "R4", "2014-12-16", "01", {}, {}, {{"M1", "", "1", "5", "M"}}, false});
    ASSERT_TRUE(carryForward("2014")) << sink.lastText().toStdString();

    const struct {
        const char *name;
        const char *id;
        PostingAction action;
    } refused[] = {{"the audit of a December draft", "R3", PostingAction::Audit},
                   {"the cancel of an audited document", "R1", PostingAction::Cancel}};
    // Once 2014 is carried forward, auditing a 2014 draft and cancelling an audited 2014 document
    // are both refused with the closed-year message.
    for (const auto &r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(post(K::StockIn, r.id, r.action));
        EXPECT_TRUE(refusedAsClosed("2014")) << sink.lastText().toStdString();
    }
    {
        SCOPED_TRACE("重摊成本 on a document of the closed year");
        GoodsLedger ledger(db(), admin, sink);
        ASSERT_TRUE(ledger.compute(
            {ledger.goods(QStringLiteral("M1")), {}, QStringLiteral("01"), QDate(2014, 6, 1), QDate(2014, 12, 31)}));
        ASSERT_EQ(ledger.table().text(0, QStringLiteral("ID")), QStringLiteral("R1"));
        // Reapportioning the cost of R1 returns -1 and leaves its line amount at 50, because R1 is
        // dated in the carried year.
        EXPECT_EQ(LedgerCorrections(db(), admin, sink, ledger).reapportionCost(0, QStringLiteral("6")), -1);
        EXPECT_TRUE(refusedAsClosed("2014")) << sink.lastText().toStdString();
        EXPECT_EQ(toDecimal(db().scalar(QStringLiteral("SELECT JE FROM RKD_MX WHERE ID = 'R1'"))), Decimal(50));
    }
    // A draft of the closed year is deleted, or re-dated into the open year and audited there.
    DocumentRepository(db(), kindTraits(K::StockIn)).remove(QStringLiteral("R4"));
    // R3 is re-dated to 2015-01-05, so its audit falls in the open year and posts 5/25 into
    // warehouse 02.
    db().exec(QStringLiteral("UPDATE RKD_ZB SET RQ = ? WHERE ID = 'R3'"), {QDateTime(QDate(2015, 1, 5), QTime(0, 0))});
    EXPECT_TRUE(post(K::StockIn, "R3", PostingAction::Audit)) << sink.lastText().toStdString();

    ASSERT_TRUE(clearYear("2014")) << sink.lastText().toStdString();
    // Even after clearing, when nothing of 2014 remains, a new document dated in 2014 is refused.
    // Stock in 01 stays at R1's 10/50.
    save({K::StockIn, "R2", "2014-12-20", "01", {}, {}, {{"M1", "", "2", "10", "M"}}, false});
    EXPECT_FALSE(post(K::StockIn, "R2", PostingAction::Audit));
    EXPECT_TRUE(refusedAsClosed("2014")) << sink.lastText().toStdString();
    EXPECT_EQ(stock("01", "M1"), QStringLiteral("10/50"));
    EXPECT_EQ(stock("02", "M1"), QStringLiteral("5/25"));
    expectAgreement(QDate(2015, 1, 31), "after the late document");
}

TEST_P(ClosedYearTest, StockUpdateWritesOnlyABalanceThatHoldsEveryDocumentOfTheRow)
{
    const struct {
        const char *name;
        QDate today;
        bool laterReceipt; // R2 of 2015-01-03 beside R1 of 2014-12-01
        bool yearEnd;      // 2014 carried forward and cleared
        QDate from;
        bool written;
        const char *refusal;
        const char *stockAfter;
    } cases[] = {
        {"a ledger that ends before a later receipt", QDate(2014, 12, 28), true, false, QDate(2014, 12, 1), false,
         "台帐截止日期之后还有已审核的单据（入库单[R2]，日期2015-01-03）", "14/74"},
        {"a ledger that ends before the closing date", QDate(2014, 12, 31), false, true, QDate(2014, 12, 1), false,
         "2014年已经年终结转", "10/50"},
        {"a ledger of the open year up to today", QDate(2015, 1, 20), true, true, QDate(2015, 1, 1), true, "", "14/74"},
    };
    // Each case starts from empty tables and sets its own server date, which is the ledger's end
    // date.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *table : {"RKD_ZB", "RKD_MX", "QCKCD_ZB", "QCKCD_MX", "KC_KCDTB"})
            db().exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        admin.serverDate = c.today;
        save({K::StockIn, "R1", "2014-12-01", "01", {}, {}, {{"M1", "", "10", "50", "M"}}});
        if (c.laterReceipt)
            save({K::StockIn, "R2", "2015-01-03", "01", {}, {}, {{"M1", "", "4", "24", "M"}}});
        if (c.yearEnd) {
            ASSERT_TRUE(carryForward("2014")) << sink.lastText().toStdString();
            ASSERT_TRUE(clearYear("2014")) << sink.lastText().toStdString();
        }
        // A stock row gone astray, which the update is there to mend.
        db().exec(QStringLiteral("UPDATE KC_KCDTB SET KCSL = KCSL + 1"));
        GoodsLedger ledger(db(), admin, sink);
        ASSERT_TRUE(ledger.compute({ledger.goods(QStringLiteral("M1")), {}, QStringLiteral("01"), c.from, c.today}));
        // The single reply answers the update's confirmation question with Yes.
        sink.replies = {MsgYes};
        // Case one ends its ledger on 2014-12-28, before R2's audit, and is refused naming R2.
        // Case two ends inside the carried year and is refused. Case three runs from the carried
        // opening to today, so it holds every document of the row and writes 10+4 = 14.
        EXPECT_EQ(LedgerCorrections(db(), admin, sink, ledger).updateStock(), c.written);
        if (!c.written) {
            EXPECT_TRUE(sink.lastText().contains(QString::fromUtf8(c.refusal))) << sink.lastText().toStdString();
            db().exec(QStringLiteral("UPDATE KC_KCDTB SET KCSL = KCSL - 1"));
        }
        EXPECT_EQ(stock("01", "M1"), QString::fromLatin1(c.stockAfter));
    }
}

TEST_P(ClosedYearTest, ClearingKeepsTheOpenYearsCountAndTheOrdersItsReceiptsName)
{
    // PDD_FB has no date column, so the clearing keeps its row.
    db().exec(QStringLiteral("INSERT INTO PDD_FB (CKBM, XH, SPBM, SPSL) VALUES ('01', 1, 'M1', 7)"));
    const QVariant november = QDateTime(QDate(2014, 11, 1), QTime(0, 0));
    db().exec(QStringLiteral("INSERT INTO DHD_ZB (ID, RQ, SH) VALUES ('O14', ?, 'T'), ('O13', ?, 'T')"),
              {november, november});
    db().exec(QStringLiteral("INSERT INTO DHD_MX (ID, XH, SPBM, SL) VALUES ('O14', 1, 'M1', 9), ('O13', 1, 'M1', 1)"));
    db().exec(QStringLiteral("INSERT INTO SGD_ZB (ID, RQ, SH) VALUES ('G14', ?, 'T')"), {november});
    db().exec(QStringLiteral("INSERT INTO SGD_MX (ID, XH, SPBM, SL) VALUES ('G14', 1, 'M1', 3)"));
    // R15, a 2015 draft, names order O14. R14, a 2014 draft, names request G14. O13 is named by
    // nothing.
    db().exec(QStringLiteral("INSERT INTO RKD_ZB (ID, RQ, CKBM, ID_DHD, ID_SGD, SH) VALUES ('R15', ?, '01', 'O14', "
                             "NULL, 'F'), ('R14', ?, '01', NULL, 'G14', 'F')"),
              {QDateTime(QDate(2015, 1, 5), QTime(0, 0)), november});
    ASSERT_TRUE(clearYear("2014")) << sink.lastText().toStdString();
    // The clearing keeps O14 and its line because the kept R15 names it. O13 and R14 go, and G14
    // goes with them, named only by R14.
    EXPECT_EQ(rows(QStringLiteral("PDD_FB")), 1);
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM DHD_ZB")), QStringList{QStringLiteral("O14")});
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM DHD_MX")), QStringList{QStringLiteral("O14")});
    // A request only an old stock-in named goes with it.
    EXPECT_EQ(rows(QStringLiteral("SGD_ZB")) + rows(QStringLiteral("SGD_MX")), 0);
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM RKD_ZB")), QStringList{QStringLiteral("R15")});
}

// Two year ends with documents of every kind on both sides of each 1 January, entered early (the new
// year's before the old one is closed) and late (the old year's after): after every step the period
// report, the ledger of every stock row and the stock table agree.
TEST_P(ClosedYearTest, TheFiguresAgreeWithTheStockAcrossTwoYearEnds)
{
    // A goods item with costing flag 'N', used as the second line of the assembly Z14.
    db().exec(QStringLiteral("INSERT INTO BM_SP (BM, MC, CB_FLAG, QY_FLAG) VALUES ('L1', '工时', 'N', 'T')"));
    // Each step saves a document and then checks agreement up to that document's own date.
    const auto step = [&](const Document &document, const char *lastDay) {
        save(document);
        expectAgreement(QDate::fromString(QString::fromLatin1(lastDay), Qt::ISODate), document.id);
    };
    step({K::OpeningStock,
          "Q14",
          "2014-03-01",
          "01",
          {},
          {},
          {{"M1", "", "10", "100", "M"}, {"A1", "P1", "5", "50", "A"}}},
         "2014-03-01");
    step({K::StockIn, "R14", "2014-05-01", "01", {}, {}, {{"M1", "", "10", "120", "M"}, {"A1", "P2", "4", "48", "A"}}},
         "2014-05-01");
    step({K::StockOut, "C14", "2014-06-01", "01", {}, {}, {{"M1", "", "3", "33", "M"}}}, "2014-06-01");
    step({K::Transfer, "T14", "2014-07-01", "01", "02", {}, {{"M1", "", "2", "22", "M"}}}, "2014-07-01");
    step({K::Split, "S14", "2014-08-01", "01", {}, Line{"A1", "P1", "1", "10", "A"}, {{"M1", "", "2", "10", "M"}}},
         "2014-08-01");
    step({K::Assembly,
          "Z14",
          "2014-09-01",
          "01",
          {},
          Line{"M1", "", "1", "21", "M"},
          {{"A1", "P2", "1", "12", "A"}, {"L1", "", "1", "9", "N"}}},
         "2014-09-01");
    step(
        {K::Stocktake, "P14", "2014-12-01", "01", {}, {}, {{"M1", "", "-1", "-11", "M"}, {"A1", "P2", "1", "12", "A"}}},
        "2014-12-01");
    // Early: January's documents before 2014 is closed, an opening of a new warehouse among them.
    step({K::StockIn, "R15", "2015-01-03", "01", {}, {}, {{"M1", "", "100", "1000", "M"}}}, "2015-01-03");
    step({K::OpeningStock, "Q15", "2015-01-10", "02", {}, {}, {{"A1", "P9", "3", "18", "A"}}}, "2015-01-10");
    step({K::StockOut, "C15", "2015-01-12", "02", {}, {}, {{"A1", "P9", "1", "6", "A"}}}, "2015-01-12");
    // R14L is a late draft dated in December, saved after January's documents. The carry-forward
    // leaves it out, and its audit is refused below.
    save({K::StockIn, "R14L", "2014-12-20", "01", {}, {}, {{"M1", "", "2", "10", "M"}}, false});

    ASSERT_TRUE(carryForward("2014")) << sink.lastText().toStdString();
    expectAgreement(QDate(2015, 1, 12), "carry-forward of 2014");
    EXPECT_FALSE(post(K::StockIn, "R14L", PostingAction::Audit)); // late
    ASSERT_TRUE(clearYear("2014")) << sink.lastText().toStdString();
    expectAgreement(QDate(2015, 1, 12), "clearing of 2014");

    step({K::Transfer, "T15", "2015-06-01", "01", "02", {}, {{"M1", "", "5", "55", "M"}}}, "2015-06-01");
    step({K::Split, "S15", "2015-07-01", "02", {}, Line{"M1", "", "1", "11", "M"}, {{"A1", "P8", "2", "11", "A"}}},
         "2015-07-01");
    step({K::Stocktake, "P15", "2015-12-01", "02", {}, {}, {{"M1", "", "-1", "-11", "M"}}}, "2015-12-01");
    step({K::StockIn, "R16", "2016-01-04", "03", {}, {}, {{"M1", "", "1", "10", "M"}}}, "2016-01-04");
    step({K::OpeningStock, "Q16", "2016-01-08", "03", {}, {}, {{"A1", "P7", "2", "20", "A"}}}, "2016-01-08");
    ASSERT_TRUE(carryForward("2015")) << sink.lastText().toStdString();
    expectAgreement(QDate(2016, 1, 8), "carry-forward of 2015");
    // Once 2015 is carried forward, Q15 belongs to a closed year and its cancel is refused. Q16,
    // dated in 2016, can still be cancelled.
    EXPECT_FALSE(post(K::OpeningStock, "Q15", PostingAction::Cancel)); // late
    ASSERT_TRUE(clearYear("2015")) << sink.lastText().toStdString();
    expectAgreement(QDate(2016, 1, 8), "clearing of 2015");
    ASSERT_TRUE(post(K::OpeningStock, "Q16", PostingAction::Cancel)) << sink.lastText().toStdString();
    expectAgreement(QDate(2016, 1, 8), "the new year's opening cancelled");
}

// A late audit of a December document and the carry-forward of its year, each started while the other
// is between its reads and its commit: the audit lands first and is carried, or it is refused naming
// the closed year. Either way the stock is the carried opening plus January's receipt.
TEST_P(ClosedYearTest, ALateAuditMeetingTheCarryForwardIsCarriedOrRefused)
{
    const QString backup = verifiedBackup();
    // The Yes reply confirms the backup question. Both operators use the same verified backup
    // file.
    const auto carryForwardOn = [&](Database &on, RecordingMessageSink &messages) {
        messages.replies = {MsgYes};
        return YearEndCarryForward(on, context, kPriceDecimals, messages).run(QStringLiteral("2014"), backup);
    };
    const auto lateAuditOn = [](Database &on, RecordingMessageSink &messages) {
        // The audit runs on whichever connection and message sink it is given, so it can run in
        // the child.
        return post(on, messages, K::StockIn, "R2", PostingAction::Audit);
    };
    // If the carry-forward commits first, it carries 10/50 and the late audit is refused, so stock
    // is 10 + 4 from R15 = 14/74. If the audit commits first, R2's 2/10 is carried as 12/60 and
    // stock becomes 16/84.
    const struct {
        const char *name;
        bool carryForwardFirst;
        const char *carriedOpening, *stockAfter;
    } cases[] = {{"the audit begins while the carry-forward is about to commit", true, "10/50", "14/74"},
                 {"the carry-forward begins while the audit is about to commit", false, "12/60", "16/84"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearDocumentsAndStock();
        save({K::StockIn, "R1", "2014-06-01", "01", {}, {}, {{"M1", "", "10", "50", "M"}}});
        save({K::StockIn, "R15", "2015-01-05", "01", {}, {}, {{"M1", "", "4", "24", "M"}}});
        save({K::StockIn, "R2", "2014-12-20", "01", {}, {}, {{"M1", "", "2", "10", "M"}}, false});

        // Whichever operator is first runs here, on the test's connection. The other runs in the
        // child, on a connection of its own, with its own message sink.
        const auto [firstDone, secondText] = meetBeforeTheCommit(
            [&] { return c.carryForwardFirst ? carryForwardOn(db(), sink) : lateAuditOn(db(), sink); },
            [&](Database &own) {
                RecordingMessageSink messages;
                c.carryForwardFirst ? lateAuditOn(own, messages) : carryForwardOn(own, messages);
                return messages.lastText();
            });
        EXPECT_TRUE(firstDone) << sink.lastText().toStdString();
        // When the carry-forward goes first, the audit is told the year is closed. Otherwise the
        // carry-forward reports success.
        if (c.carryForwardFirst)
            EXPECT_TRUE(secondText.contains(QStringLiteral("2014年已经年终结转"))) << secondText.toStdString();
        else
            EXPECT_EQ(secondText, QStringLiteral("帐套结转成功！"));
        EXPECT_EQ(carried("2015-01-01", "01", "M1"), QString::fromLatin1(c.carriedOpening));
        EXPECT_EQ(stock("01", "M1"), QString::fromLatin1(c.stockAfter));
        expectAgreement(QDate(2015, 1, 31), c.name);
    }
}

// 更新库存 and the audit of a receipt of the same stock row dated after the ledger's end, each started
// while the other is about to commit: the update refuses, or the receipt posts on top of what it wrote.
TEST_P(ClosedYearTest, StockUpdateMeetingTheAuditOfALaterReceiptRefusesOrKeepsIt)
{
    // The ledger runs from 2015-01-01 to the server date set in prepare, 2015-01-20, so R9, dated
    // 2015-01-25, falls after its end.
    const auto updateOn = [&](Database &on, RecordingMessageSink &messages) {
        GoodsLedger ledger(on, admin, messages);
        if (!ledger.compute(
                {ledger.goods(QStringLiteral("M1")), {}, QStringLiteral("01"), QDate(2015, 1, 1), admin.serverDate}))
            return false;
        messages.replies = {MsgYes};
        return LedgerCorrections(on, admin, messages, ledger).updateStock();
    };
    const auto laterAuditOn = [](Database &on, RecordingMessageSink &messages) {
        return post(on, messages, K::StockIn, "R9", PostingAction::Audit);
    };
    const struct {
        const char *name;
        bool updateFirst;
        const char *secondTold, *stockAfter;
    } cases[] = {
        {"the update begins while the audit is about to commit", false,
         "台帐截止日期之后还有已审核的单据（入库单[R9]，日期2015-01-25）", "15/74"},
        {"the audit begins while the update is about to commit", true, "审核通过成功！", "14/74"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearDocumentsAndStock();
        save({K::StockIn, "R1", "2015-01-05", "01", {}, {}, {{"M1", "", "10", "50", "M"}}});
        save({K::StockIn, "R9", "2015-01-25", "01", {}, {}, {{"M1", "", "4", "24", "M"}}, false});
        // A stock row gone astray, which the update is there to mend.
        db().exec(QStringLiteral("UPDATE KC_KCDTB SET KCSL = KCSL + 1"));

        const auto [firstDone, secondText] = meetBeforeTheCommit(
            [&] { return c.updateFirst ? updateOn(db(), sink) : laterAuditOn(db(), sink); },
            [&](Database &own) {
                RecordingMessageSink messages;
                c.updateFirst ? laterAuditOn(own, messages) : updateOn(own, messages);
                return messages.lastText();
            });
        EXPECT_TRUE(firstDone) << sink.lastText().toStdString();
        EXPECT_TRUE(secondText.contains(QString::fromUtf8(c.secondTold))) << secondText.toStdString();
        EXPECT_EQ(stock("01", "M1"), QString::fromLatin1(c.stockAfter));
    }
}

// Every TEST_P of this fixture runs once on each engine the macro covers. meetBeforeTheCommit's
// lock wait applies only where lock waiters can be seen, not on SQLite.
INSTANTIATE_ON_BOTH_ENGINES(ClosedYearTest);

} // namespace
