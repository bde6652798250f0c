/*
 * Writes a seeded random year of stock documents across three leaf warehouses, auditing most of
 * them through the stock poster, then checks that the stock analysis, the quantity and amount
 * movement reports and the goods ledger close on what KC_KCDTB holds, for two period starts and
 * for each leaf plus the parent "01". It also checks the current-stock summary and its goods count
 * against the stock table. It recounts each batch of D from the audited documents and compares
 * that with the batch ledger and the batch stock rows. Finally it lower-cases one warehouse's
 * codes and checks that the stock-out detail still matches. prepare runs first; save fills
 * `posted`, which batchClosing later replays.
 */
#include "depotrix/reports/CurrentStockReport.h"
#include "depotrix/reports/GoodsDetailReport.h"
#include "depotrix/reports/GoodsLedger.h"
#include "depotrix/reports/MovementReport.h"
#include "depotrix/reports/StockAnalysisReport.h"

#include "depotrix/reports/tests/StockDocuments.h"

#include "depotrix/documents/KindTraits.h"
#include "depotrix/documents/posting/DocumentPosting.h"
#include "depotrix/shell/session/LoginState.h"

#include "common/SqlValues.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using namespace stockdocs;

// Serves as the server date and as the end of every period, so each period's closing figures are
// the year-end stock.
const QDate kYearEnd(2024, 12, 31);
// Documents use only these leaves; the parent "01" is reached by prefix matching, so it covers
// 0101 and 0102.
const QStringList kLeaves = {QStringLiteral("0101"), QStringLiteral("0102"), QStringLiteral("02")};
const QStringList kGoods = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
// Labour: costed "N", a component of assemblies that keeps no stock.
const QString kLabour = QStringLiteral("L");
// D has no category; the others have one.
const QStringList kCategorised = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
// D's lines carry one of two batches.
const QString kBatchGoods = QStringLiteral("D");
// randomLine picks the batch by quantity parity: a quantity of 4 gets P1 and a quantity of 3 gets
// P2.
const QStringList kBatches = {QStringLiteral("P1"), QStringLiteral("P2")};

class PeriodStockInvariantTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        state.currentLoginName = QStringLiteral("admin");
        state.serverDate = kYearEnd;
        // These scales match the toDecimal reads below: quantities at 4 places and amounts at 2.
        state.qtyDecimals = 4;
        state.priceDecimals = 2;
        // The category alternates by index: A gets "01", B gets "02", C gets "01" (2 % 2 + 1), and
        // D gets a null LB.
        for (const QString &code : kGoods)
            db().exec(QStringLiteral("insert into BM_SP (BM, MC, LB) values (?, ?, ?)"),
                      {code, QStringLiteral("货") + code,
                       kCategorised.contains(code)
                           ? QVariant(QStringLiteral("0") + QString::number(kGoods.indexOf(code) % 2 + 1))
                           : QVariant()});
        // CB_FLAG 'N' marks the labour item; batchClosing skips lines costed "N", and the test
        // expects such an item to have no stock.
        db().exec(QStringLiteral("insert into BM_SP (BM, MC, CB_FLAG) values (?, '工时', 'N')"), {kLabour});
        // 0102 was disabled while it still holds stock.
        db().exec(QStringLiteral("insert into BM_CK (BM, MC, CC, QY_FLAG) values ('01', '总仓', 0, 'T'), "
                                 "('0101', '一库', 1, 'T'), ('0102', '旧库', 1, 'F'), ('02', '分仓', 0, 'T')"));
        // Every audit posts, so every kind moves stock whatever the random order leaves in a row.
        posting.allowNegativeStock = true;
        // The poster rounds amounts and records the operator with the same settings the reports
        // read from the login state.
        posting.priceDecimals = state.priceDecimals;
        posting.operatorName = state.currentLoginName;
    }

    // Saves the document unaudited and audits it through the stock poster, as the document forms do.
    void save(Document doc, bool audited)
    {
        // Each document is stored unaudited, so stock moves only through the Audit posting below
        // and not through the insert.
        doc.audit = QStringLiteral("F");
        insert(db(), doc);
        if (!audited)
            return;
        // Appended before posting, so `posted` keeps write order, not date order.
        posted.append(doc);
        RecordingMessageSink told;
        const PostingOutcome outcome = postDocument(db(), postingTarget(*kindTraitsByCode(doc.kind)),
                                                    PostingAction::Audit, doc.id, posting, told);
        // A fatal assertion here leaves only save, so the failing document id is reported while
        // the year goes on being written.
        ASSERT_TRUE(outcome.posted) << doc.id.toStdString();
        // Counts documents whose stored amounts differ from what was saved, which happens when an
        // audit hands a row's residue to a line.
        if (postedAmount(doc) != savedAmount(doc))
            ++residueTakers;
    }

    // The header amount, or zero when there is no header goods, plus every line amount as written
    // before auditing.
    static Decimal savedAmount(const Document &doc)
    {
        Decimal total = doc.headerGoods ? doc.headerGoods->amount : Decimal();
        for (const Line &line : doc.lines)
            total += line.amount;
        return total;
    }
    // The amounts as the audit left them: a line that emptied its stock row took the row's residue.
    Decimal postedAmount(const Document &doc)
    {
        // Reads the kind's detail table, for example CKD_MX for a stock-out, after the audit has
        // rewritten it.
        Decimal total = toDecimal(
            db().scalar(QStringLiteral("select sum(JE) from %1_MX where ID = ?").arg(doc.kind), {doc.id}), 2);
        if (doc.headerGoods)
            total += toDecimal(db().scalar(QStringLiteral("select JE from %1_ZB where ID = ?").arg(doc.kind), {doc.id}),
                               2);
        return total;
    }

    Line randomLine(QRandomGenerator &random, bool signedQuantity = false)
    {
        // Gives 1 to 19. The unit price is drawn in cents from 100 to 1999, so quantity 3 with a
        // draw of 1250 gives 3 × 12.50 = 37.50.
        int quantity = random.bounded(1, 20);
        // Only stocktakes ask for signed quantities, and half of those lines become decreases.
        if (signedQuantity && random.bounded(2) == 0)
            quantity = -quantity;
        const Decimal amount = Decimal(quantity) * Decimal::fromInt64(random.bounded(100, 2000)) / Decimal(100);
        const QString goods = kGoods[random.bounded(int(kGoods.size()))];
        // The batch follows from the quantity, so the random sequence stays that of the goods alone.
        return {goods, quantity, amount.rounded(2), goods == kBatchGoods ? kBatches[qAbs(quantity) % 2] : QString()};
    }

    QList<Line> randomLines(QRandomGenerator &random, bool signedQuantity = false)
    {
        QList<Line> lines;
        // Each document gets one to three lines.
        const int count = random.bounded(1, 4);
        for (int i = 0; i < count; ++i)
            lines.append(randomLine(random, signedQuantity));
        return lines;
    }

    void writeRandomYear(quint32 seed)
    {
        // A fixed seed replays the same year on every run and engine, so the expectations about
        // emptied rows and uncategorised stock hold.
        QRandomGenerator random(seed);
        Transaction all(db()); // one file sync for the whole year
        int number = 0;
        // Ids run D000001, D000002 and so on in call order, so the random draws alone decide the
        // document sequence.
        const auto id = [&number] { return QStringLiteral("D%1").arg(++number, 6, 10, QChar(u'0')); };
        // One opening-balance document per leaf, dated the first day of the year.
        for (const QString &warehouse : kLeaves) {
            save({QStringLiteral("QCKCD"), id(), QDate(2024, 1, 1), warehouse, {}, {}, randomLines(random)}, true);
        }
        const QStringList kinds = {QStringLiteral("RKD"), QStringLiteral("CKD"), QStringLiteral("DBD"),
                                   QStringLiteral("CLD"), QStringLiteral("ASS"), QStringLiteral("PDD")};
        // 300 random documents. The date uses addDays(0…365), which spans all of leap-year 2024.
        for (int i = 0; i < 300; ++i) {
            Document doc;
            doc.kind = kinds[random.bounded(int(kinds.size()))];
            doc.id = id();
            doc.date = QDate(2024, 1, 1).addDays(random.bounded(366));
            doc.warehouse = kLeaves[random.bounded(int(kLeaves.size()))];
            // A transfer redraws its target until it differs from the source.
            if (doc.kind == u"DBD") {
                do
                    doc.target = kLeaves[random.bounded(int(kLeaves.size()))];
                while (doc.target == doc.warehouse);
            }
            // Splits and assemblies carry a header goods line as well as their lines.
            if (doc.kind == u"CLD" || doc.kind == u"ASS")
                doc.headerGoods = randomLine(random);
            doc.lines = randomLines(random, doc.kind == u"PDD");
            // Half of the assemblies get a labour line, costed "N", inserted at a random position
            // that may be the end.
            if (doc.kind == u"ASS" && random.bounded(2) == 0)
                doc.lines.insert(
                    random.bounded(int(doc.lines.size()) + 1),
                    Line{kLabour, random.bounded(1, 5), Decimal(random.bounded(1, 50)), {}, QStringLiteral("N")});
            // About one document in ten stays unaudited; it is stored but neither posted nor added
            // to `posted`.
            save(doc, random.bounded(10) != 0);
        }
        all.commit();
    }

    // KC_KCDTB per goods for the warehouses whose codes begin with `warehouse`.
    QHash<QString, std::pair<Decimal, Decimal>> stockTable(const QString &warehouse)
    {
        QHash<QString, std::pair<Decimal, Decimal>> stock;
        // An empty prefix matches every warehouse. Codes are upper-cased, so rows lower-cased
        // later still key the same goods.
        QSqlQuery q = db().exec(
            QStringLiteral("select SPBM, sum(KCSL), sum(KCJE) from KC_KCDTB where CKBM like ? group by SPBM"),
            {warehouse + u'%'});
        while (q.next())
            stock.insert(q.value(0).toString().toUpper(), {toDecimal(q.value(1), 4), toDecimal(q.value(2), 2)});
        return stock;
    }

    // The closing quantity of a goods item's batch in the warehouses beginning with `warehouse`, from
    // the audited documents: every line, split source and assembled product of that batch.
    Decimal batchClosing(const QString &goods, const QString &batch, const QString &warehouse) const
    {
        // Replays `posted`. An assembly's header goods adds its quantity and a split's header
        // goods removes it. Transfer lines move between source and target. Stock-out and assembly
        // lines subtract, and every other kind adds, with stocktake quantities signed.
        Decimal total;
        const auto in = [&warehouse](const QString &code) { return code.startsWith(warehouse); };
        for (const Document &doc : posted) {
            if (doc.headerGoods && doc.headerGoods->goods == goods && doc.headerGoods->batch == batch
                && in(doc.warehouse))
                total += doc.kind == u"ASS" ? doc.headerGoods->quantity : -doc.headerGoods->quantity;
            for (const Line &line : doc.lines) {
                if (line.goods != goods || line.costing == u"N" || line.batch != batch)
                    continue;
                // A transfer from 0101 to 0102 counted under "01" adds and subtracts the same
                // quantity, so it nets zero.
                if (doc.kind == u"DBD") {
                    total += in(doc.target) ? line.quantity : Decimal();
                    total -= in(doc.warehouse) ? line.quantity : Decimal();
                } else if (in(doc.warehouse)) {
                    total += doc.kind == u"CKD" || doc.kind == u"ASS" ? -line.quantity : line.quantity;
                }
            }
        }
        return total;
    }

    LoginState state;
    // Only audited documents are kept; batchClosing relies on unaudited ones being absent.
    QList<Document> posted; // the audited documents, in order
    PostingOptions posting;
    // Filled by save, and only the first test reads it.
    int residueTakers = 0; // audited documents whose amounts the audit changed
    RecordingMessageSink messages;
};

TEST_P(PeriodStockInvariantTest, ClosingStockOfBothReportsEqualsThePostedStock)
{
    // With this seed the year is expected to empty at least one stock row.
    writeRandomYear(20240601);
    // The sequence empties stock rows, so the reports must also agree with the amounts the audit moved.
    EXPECT_GT(residueTakers, 0);
    // A mid-year start makes every report carry an opening balance, not just sum the full year.
    for (const QDate &from : {QDate(2024, 1, 1), QDate(2024, 7, 15)}) {
        for (const QString &warehouse : kLeaves + QStringList{QStringLiteral("01")}) {
            SCOPED_TRACE((warehouse + u' ' + from.toString(Qt::ISODate)).toStdString());
            const PeriodStockRequest request{from, kYearEnd, warehouse};
            StockAnalysisReport analysis(db(), state, messages);
            ASSERT_TRUE(analysis.compute(request));
            // Switches the display filter to All before the table is read for every goods row.
            analysis.setDisplayFilter(StockDisplayFilter::All);
            MovementReport quantities(db(), state, messages);
            ASSERT_TRUE(quantities.compute(request, MovementMode::Quantity));
            MovementReport amounts(db(), state, messages);
            ASSERT_TRUE(amounts.compute(request, MovementMode::Amount));

            const QHash<QString, std::pair<Decimal, Decimal>> stock = stockTable(warehouse);
            for (const QString &goods : kGoods) {
                // Gives the first row whose SPBM equals the goods code, or -1 when there is none.
                const auto find = [&goods](CachedDataSet &t) {
                    for (int r = 0; r < t.rowCount(); ++r)
                        if (t.text(r, QStringLiteral("SPBM")) == goods)
                            return r;
                    return -1;
                };
                const int a = find(analysis.table());
                const int q = find(quantities.table());
                const int m = find(amounts.table());
                const auto expected = stock.value(goods);
                // A goods item may be missing from the analysis only when both its stock quantity
                // and amount are zero.
                if (a < 0) {
                    EXPECT_TRUE(expected.first.isZero() && expected.second.isZero()) << goods.toStdString();
                    continue;
                }
                ASSERT_GE(q, 0);
                ASSERT_GE(m, 0);
                EXPECT_EQ(analysis.table().decimal(a, QStringLiteral("JCSL")), expected.first) << goods.toStdString();
                EXPECT_EQ(analysis.table().decimal(a, QStringLiteral("JCJE")), expected.second) << goods.toStdString();
                EXPECT_EQ(quantities.table().decimal(q, QStringLiteral("QM")), expected.first) << goods.toStdString();
                EXPECT_EQ(amounts.table().decimal(m, QStringLiteral("QM")), expected.second) << goods.toStdString();
                // KCCY must stay null for every goods row found.
                EXPECT_FALSE(analysis.table().value(a, QStringLiteral("KCCY")).isValid()) << goods.toStdString();
            }
            // The labour component never holds stock, so no report shows any.
            EXPECT_TRUE(stock.value(kLabour).first.isZero());
            for (int r = 0; r < analysis.table().rowCount(); ++r)
                EXPECT_NE(analysis.table().text(r, QStringLiteral("SPBM")), kLabour);
            // Labour is included; its expected closing figures come from the default zero pair,
            // since it has no stock row.
            for (const QString &goods : kGoods + QStringList{kLabour}) {
                GoodsLedger ledger(db(), state, messages);
                // No batch is given, so the ledger covers the goods item in this warehouse prefix
                // over the whole period.
                ASSERT_TRUE(ledger.compute({ledger.goods(goods), {}, warehouse, from, kYearEnd}));
                EXPECT_EQ(ledger.closingQuantity(), stock.value(goods).first) << "ledger " << goods.toStdString();
                EXPECT_EQ(ledger.closingAmount(), stock.value(goods).second) << "ledger " << goods.toStdString();
            }
        }
    }
    // The current stock of all warehouses, the disabled one's included, is the stock table's.
    CurrentStockReport current(db(), state, messages, CurrentStockView::Summary);
    // Covers every warehouse code and row, the disabled 0102 included.
    current.compute({allCode(), allCode(), StockRowFilter::All});
    QHash<QString, std::pair<Decimal, Decimal>> shown;
    for (int r = 0; r < current.table().rowCount(); ++r)
        if (current.isGoodsRow(r)) {
            auto &sums = shown[current.table().text(r, QStringLiteral("BM"))];
            sums.first += current.table().decimal(r, QStringLiteral("KCSL"));
            sums.second += current.table().decimal(r, QStringLiteral("KCJE"));
        }
    const auto all = stockTable(QString());
    for (const QString &goods : kGoods)
        EXPECT_EQ(shown.value(goods), all.value(goods)) << "current stock " << goods.toStdString();
    // Its goods count: the categorised goods with a stock row of positive quantity.
    QSet<QString> counted, uncategorised;
    // Counts codes with a positive-quantity row; a code counts once even when several rows
    // qualify.
    QSqlQuery positive = db().exec(QStringLiteral("select SPBM from KC_KCDTB where KCSL > 0"));
    while (positive.next()) {
        const QString code = positive.value(0).toString().toUpper();
        (kCategorised.contains(code) ? counted : uncategorised).insert(code);
    }
    // At least one uncategorised item must be in stock; otherwise the goods count could not show
    // that such items are left out.
    ASSERT_FALSE(uncategorised.isEmpty()) << "the sequence leaves an uncategorised goods item in stock";
    EXPECT_EQ(current.goodsCount(), counted.size());

    // A batch's ledger: every document of the goods by its own batch, splits and assemblies included.
    int splitsAndAssemblies = 0;
    // Guards that D appears as the header goods of some split or assembly, so the batch checks
    // cover those paths.
    for (const Document &doc : posted)
        if ((doc.kind == u"CLD" || doc.kind == u"ASS") && doc.headerGoods && doc.headerGoods->goods == kBatchGoods)
            ++splitsAndAssemblies;
    ASSERT_GT(splitsAndAssemblies, 0);
    for (const QString &warehouse : kLeaves + QStringList{QStringLiteral("01")}) {
        for (const QString &batch : kBatches) {
            GoodsLedger ledger(db(), state, messages);
            // One ledger per batch and warehouse prefix over the whole year, checked both against
            // the document recount and against the stock rows.
            ASSERT_TRUE(ledger.compute({ledger.goods(kBatchGoods), batch, warehouse, QDate(2024, 1, 1), kYearEnd}));
            EXPECT_EQ(ledger.closingQuantity(), batchClosing(kBatchGoods, batch, warehouse))
                << "batch ledger " << warehouse.toStdString() << ' ' << batch.toStdString();
            // ... which is what the batch's stock rows hold, the rows 更新库存 writes.
            EXPECT_EQ(ledger.closingQuantity(),
                      toDecimal(db().scalar(QStringLiteral("select coalesce(sum(KCSL), 0) from KC_KCDTB "
                                                           "where SPBM = ? and PH = ? and CKBM like ?"),
                                            {kBatchGoods, batch, warehouse + u'%'}),
                                4))
                << "batch stock " << warehouse.toStdString() << ' ' << batch.toStdString();
        }
    }

    // Stock rows whose codes are written in another letter case still count in the stock-out detail.
    db().exec(QStringLiteral("update KC_KCDTB set SPBM = lower(SPBM) where CKBM = '0101'"));
    for (const QString &warehouse : kLeaves + QStringList{QStringLiteral("01")}) {
        // Read after the lower-casing; stockTable upper-cases codes, so the expected figures are
        // unchanged.
        const QHash<QString, std::pair<Decimal, Decimal>> stock = stockTable(warehouse);
        GoodsDetailReport detail(db(), state, DetailKind::StockOuts);
        detail.compute({QDate(2024, 1, 1), kYearEnd, warehouse}, {});
        int goodsRows = 0;
        for (int r = 0; r < detail.table().rowCount(); ++r) {
            const QString code = detail.table().text(r, QStringLiteral("SPBM"));
            // Rows with an empty SPBM are not goods rows and are skipped.
            if (code.isEmpty())
                continue;
            ++goodsRows;
            // The shown code may be lower-case, so it is upper-cased to find its expected stock.
            EXPECT_EQ(detail.table().decimal(r, QStringLiteral("KCSL")), stock.value(code.toUpper()).first)
                << "stock-out detail " << warehouse.toStdString() << ' ' << code.toStdString();
        }
        // Each warehouse prefix must show at least one goods row; otherwise the loop above would
        // check nothing.
        EXPECT_GT(goodsRows, 0) << warehouse.toStdString();
    }
    // No report or ledger in this test may have reported a message.
    EXPECT_TRUE(messages.messages.isEmpty());
}

// Runs the test once on each database engine.
INSTANTIATE_ON_BOTH_ENGINES(PeriodStockInvariantTest);

} // namespace
