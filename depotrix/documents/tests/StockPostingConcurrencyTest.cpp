/*
 * Runs postDocument from several threads, each with its own Database opened from scratch().spec(),
 * to check how concurrent audits and cancels of stock documents end. In the two small tests, a
 * holder session opens a transaction that locks rows the postings need. A watcher session waits
 * until two sessions are queued on that lock, and only then does the holder commit, so both
 * proceed together. The stress tests hand shuffled operations to worker threads through an atomic
 * counter and record each outcome in an Attempt. Afterwards they compare every KC_KCDTB row with
 * totals recomputed from the audited documents and the posted moves.
 */
#include "depotrix/documents/stockin/StockInAudit.h"
#include "depotrix/documents/tests/PostingFixture.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <random>
#include <thread>
#include <tuple>

namespace {

using namespace postingtest;

class StockPostingConcurrencyTest : public testsupport::EngineTest {
protected:
    // Runs before each test: creates the posting tables and sets the options every posting in this
    // file is given, with 2 price places.
    void prepare() override
    {
        PostingFixture::createTables(db());
        options.priceDecimals = 2;
        options.operatorName = QStringLiteral("张三");
    }

    // Shared by all threads, which only pass it to postDocument.
    PostingOptions options;
};

// Outcome of one postDocument call, written only by the thread that ran it: whether it posted, the
// texts its sink received and, in the stress run, the moves and the ticket.
struct Attempt {
    bool posted = false;
    QStringList messages;
    QList<StockMove> moves; // as posted
    // Taken inside the posting's transaction, once its stock rows are locked: of two postings that
    // touch one row, the one that committed first holds the smaller ticket.
    qint64 ticket = -1;
};

TEST_P(StockPostingConcurrencyTest, TwoSessionsAuditingOneDocumentPostItOnce)
{
    // R1 holds G1 and G2. The expected rows after the single posting show G1 at 10, 20.00 and a
    // cost of 20.00 / 10 = 2.00.
    PostingFixture(db()).addDocument(kStockIn, QStringLiteral("R1"), QStringLiteral("01"),
                                     {{"G1", "", "10", "20.00"}, {"G2", "", "1", "1.00"}});
    // A third session holds the document's header, so that both audits start before either can go on.
    auto holder = scratch().openAnother();
    auto watcher = scratch().openAnother();
    // The transaction stays open until held->commit(), so this update's row lock blocks both
    // audits once they have started.
    auto held = std::make_unique<Transaction>(*holder);
    holder->execute(QStringLiteral("UPDATE RKD_ZB SET BZ = '' WHERE ID = 'R1'"));

    Attempt attempts[2];
    std::thread sessions[2];
    for (int i = 0; i < 2; ++i)
        sessions[i] = std::thread([&, i] {
            // Each thread opens its own connection; the holder and watcher connections stay on the
            // main thread.
            auto own = Database::open(scratch().spec());
            RecordingMessageSink sink;
            attempts[i].posted =
                postDocument(*own, kStockIn.target(), PostingAction::Audit, QStringLiteral("R1"), options, sink).posted;
            for (const Message &message : sink.messages)
                attempts[i].messages << message.text;
        });
    // Commit only after both sessions are seen waiting, so neither audit can finish before the
    // other has started.
    ASSERT_TRUE(testsupport::waitForLockWaiters(*watcher, 2)) << "the sessions never waited for the lock";
    held->commit();
    for (std::thread &session : sessions)
        session.join();

    // The posted flags differ, so one audit went through and the other was refused because the
    // document was already audited; the stock shows R1 applied once.
    EXPECT_NE(attempts[0].posted, attempts[1].posted) << "exactly one of the two posts";
    const Attempt &refused = attempts[0].posted ? attempts[1] : attempts[0];
    EXPECT_EQ(refused.messages, QStringList{QStringLiteral("审核通过失败！原因：该单已审核通过，不能重复审核！")});
    PostingFixture docs(db());
    EXPECT_EQ(docs.stock(QStringLiteral("01"), QStringLiteral("G1")), row("10", "20.00", "2.00"));
    EXPECT_EQ(docs.stock(QStringLiteral("01"), QStringLiteral("G2")), row("1", "1.00", "1.00"));
}

// Stock-ins of the same goods into other warehouses, their lines in opposite orders: each audit sets
// the goods' purchase prices besides its own stock rows. A third session holds both goods rows, so
// that both audits are under way before either can take one.
TEST_P(StockPostingConcurrencyTest, StockInsSharingGoodsInOppositeLineOrdersQueueAndBothPost)
{
    PostingFixture docs(db());
    docs.addDocument(kStockIn, QStringLiteral("R1"), QStringLiteral("01"),
                     {{"G1", "", "1", "1.00"}, {"G2", "", "1", "1.00"}});
    docs.addDocument(kStockIn, QStringLiteral("R2"), QStringLiteral("02"),
                     {{"G2", "", "2", "4.00"}, {"G1", "", "2", "4.00"}});
    auto holder = scratch().openAnother();
    auto watcher = scratch().openAnother();
    auto held = std::make_unique<Transaction>(*holder);
    // A no-op update that still takes the lock on the BM_SP rows of G1 and G2.
    holder->execute(QStringLiteral("UPDATE BM_SP SET MC = MC WHERE BM IN ('G1', 'G2')"));

    Attempt attempts[2];
    std::thread sessions[2];
    const QString ids[2] = {QStringLiteral("R1"), QStringLiteral("R2")};
    for (int i = 0; i < 2; ++i)
        sessions[i] = std::thread([&, i] {
            auto own = Database::open(scratch().spec());
            RecordingMessageSink sink;
            attempts[i].posted = postDocument(*own, kStockIn.target(), PostingAction::Audit, ids[i], options, sink,
                                              postStockInAdditions)
                                     .posted;
            for (const Message &message : sink.messages)
                attempts[i].messages << message.text;
        });
    ASSERT_TRUE(testsupport::waitForLockWaiters(*watcher, 2)) << "the sessions never waited for the lock";
    held->commit();
    for (std::thread &session : sessions)
        session.join();

    // Both audits post with the success message and neither is refused over a lock. R2's G2 ends
    // at 2 for 4.00, a cost of 2.00.
    for (const Attempt &attempt : attempts) {
        EXPECT_TRUE(attempt.posted);
        EXPECT_EQ(attempt.messages, QStringList{QStringLiteral("审核通过成功！")});
    }
    EXPECT_EQ(docs.stock(QStringLiteral("01"), QStringLiteral("G1")), row("1", "1.00", "1.00"));
    EXPECT_EQ(docs.stock(QStringLiteral("02"), QStringLiteral("G2")), row("2", "4.00", "2.00"));
}

// The shared goods and batches of the stress run: 6 goods without batches, 2 with two batches each,
// in two warehouses.
struct Key {
    QString warehouse, goods, batch;
    // Ordered by warehouse, then goods, then batch, so Key can index a std::map.
    bool operator<(const Key &other) const
    {
        return std::tie(warehouse, goods, batch) < std::tie(other.warehouse, other.goods, other.batch);
    }
};

// Ten keys per warehouse, with 01's ten before 02's. The document generator relies on that order
// to pick a key from one warehouse's half.
QList<Key> stressKeys()
{
    QList<Key> keys;
    for (const QString &warehouse : {QStringLiteral("01"), QStringLiteral("02")}) {
        for (int g = 1; g <= 6; ++g)
            keys.append({warehouse, QStringLiteral("G%1").arg(g), QStringLiteral("")});
        for (const QString &goods : {QStringLiteral("P1"), QStringLiteral("P2")})
            for (const QString &batch : {QStringLiteral("B1"), QStringLiteral("B2")})
                keys.append({warehouse, goods, batch});
    }
    return keys;
}

struct Operation {
    Kind kind;
    QString id;
    PostingAction action;
};

// The quantity the audited documents add up to, per row.
std::map<Key, Decimal> auditedQuantities(Database &db)
{
    std::map<Key, Decimal> totals;
    // Audited QCKCD and RKD lines add their SL and CKD lines subtract it, so the audited opening
    // 20s of Q0 and Q1 count in every row.
    const struct {
        const char *kind;
        int sign;
    } kinds[] = {{"QCKCD", 1}, {"RKD", 1}, {"CKD", -1}};
    for (const auto &kind : kinds) {
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT h.CKBM, m.SPBM, m.PH, m.SL FROM %1_ZB h JOIN %1_MX m ON m.ID = h.ID "
                           "WHERE h.SH = 'T'")
                .arg(QString::fromLatin1(kind.kind)));
        while (q.next()) {
            totals[{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}] += toDecimal(q.value(3), 4)
                                                                                             * kind.sign;
        }
    }
    return totals;
}

TEST_P(StockPostingConcurrencyTest, ThirtyTwoSessionsAuditingAndCancellingSharedGoodsNeverLoseOrOverIssue)
{
    constexpr int kDocuments = 1000;
    constexpr int kSessions = 32;
    const QList<Key> keys = stressKeys();
    // A fixed seed makes the documents and the shuffle the same on every run, though the threads'
    // interleaving is not.
    std::mt19937 random(20240310);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

    // Opening stock, then the documents, each of 1 to 4 lines on the shared rows.
    QList<Operation> operations;
    {
        Transaction tx(db());
        db().exec(QStringLiteral("INSERT INTO QCKCD_ZB (ID, CKBM, SH) VALUES ('Q0', '01', 'T'), ('Q1', '02', 'T')"));
        QSqlQuery opening = db().prepare(
            QStringLiteral("INSERT INTO QCKCD_MX (ID, XH, SPBM, PH, SL, JE) VALUES (?, ?, ?, ?, ?, ?)"));
        QSqlQuery stock = db().prepare(
            QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES (?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < keys.size(); ++i) {
            const Key &key = keys[i];
            // Each of the 20 keys gets an audited opening line of 20 worth 50.00 in Q0 or Q1, plus
            // a matching stock row at CBJJ 2.50 (20 × 2.50 = 50.00). Stock and documents therefore
            // start consistent.
            db().execPrepared(opening, {key.warehouse == u"01" ? QStringLiteral("Q0") : QStringLiteral("Q1"), i + 1,
                                        key.goods, key.batch, 20, QVariant::fromValue(dec("50.00"))});
            db().execPrepared(stock, {key.warehouse, key.goods, key.batch, 20, QVariant::fromValue(dec("50.00")),
                                      QVariant::fromValue(dec("2.50"))});
        }
        PostingFixture docs(db());
        // Goods with a batch are added with 'A', those without one with 'M'.
        for (const Key &key : keys)
            docs.addGoods(key.goods, key.batch.isEmpty() ? QStringLiteral("M") : QStringLiteral("A"));
        for (int d = 0; d < kDocuments; ++d) {
            const bool in = pick(0, 1) == 0;
            const QString warehouse = pick(0, 1) == 0 ? QStringLiteral("01") : QStringLiteral("02");
            const Kind kind = in ? kStockIn : kStockOut;
            const QString id = QStringLiteral("D%1").arg(d, 4, 10, QLatin1Char('0'));
            const QString header = kind.target().headerTable;
            db().exec(QStringLiteral("INSERT INTO %1 (ID, CKBM, SH) VALUES (?, ?, 'F')").arg(header), {id, warehouse});
            const int lines = pick(1, 4);
            for (int l = 1; l <= lines; ++l) {
                // pick(0, 9) picks within one warehouse's ten keys, offset by 10 for 02, so a
                // document's lines stay in its own warehouse; warehouse 02 with a pick of 3 gives
                // keys[13].
                const Key &key = keys[pick(0, keys.size() / 2 - 1) + (warehouse == u"01" ? 0 : keys.size() / 2)];
                const Decimal quantity = pick(1, 8);
                // The amount is the quantity times a price from 2.00 to 3.00, rounded to 2 places;
                // 3 × 2.47 gives 7.41.
                const Decimal amount = quantity.multipliedRounded(Decimal::fromInt64(pick(200, 300)) / 100, 2);
                db().exec(QStringLiteral("INSERT INTO %1 (ID, XH, SPBM, PH, SL, JE) VALUES (?, ?, ?, ?, ?, ?)")
                              .arg(kind.target().lineTable),
                          {id, l, key.goods, key.batch, QVariant::fromValue(quantity), QVariant::fromValue(amount)});
            }
            // Every document gets an audit, each seventh a second audit and each third a cancel,
            // so document 0 gets all three. The list holds 1000 + 143 + 334 = 1477 operations.
            operations.append({kind, id, PostingAction::Audit});
            if (d % 7 == 0)
                operations.append({kind, id, PostingAction::Audit}); // a second session tries the same
            if (d % 3 == 0)
                operations.append({kind, id, PostingAction::Cancel});
        }
        tx.commit();
    }
    // Near each other, but shuffled: a cancel may come before its audit and is then refused.
    for (qsizetype i = 0; i < operations.size(); ++i)
        std::swap(operations[i], operations[qMin(operations.size() - 1, i + pick(0, 20))]);

    // The sessions open the set as the program does (its own journal mode and disk flushes), so a
    // writer waits its turn the way a user's does.
    std::vector<Attempt> results(operations.size());
    // next hands each index to exactly one thread, and results was sized beforehand, so no two
    // threads write the same Attempt.
    std::atomic<qsizetype> next{0};
    std::atomic<qint64> tickets{0};
    std::vector<std::thread> sessions;
    for (int s = 0; s < kSessions; ++s)
        sessions.emplace_back([&] {
            auto own = Database::open(scratch().spec());
            for (qsizetype i = next++; i < operations.size(); i = next++) {
                const Operation &op = operations[i];
                RecordingMessageSink sink;
                const PostingOutcome outcome = postDocument(
                    *own, op.kind.target(), op.action, op.id, options, sink,
                    [&](Database &, PostingAction, const QString &, const PostingOptions &) {
                        // The posting hook serves here only to draw the ticket described at
                        // Attempt.
                        results[i].ticket = tickets++;
                    });
                results[i].posted = outcome.posted;
                results[i].moves = outcome.moves;
                for (const Message &message : sink.messages)
                    results[i].messages << message.text;
            }
        });
    for (std::thread &session : sessions)
        session.join();

    // Every attempt said how it ended.
    std::map<QString, int> netAudits;
    // shortages counts refusals for stock going negative; refusals counts the repeated audits and
    // the cancels that came too early.
    int shortages = 0, refusals = 0;
    for (qsizetype i = 0; i < operations.size(); ++i) {
        const Attempt &result = results[i];
        // Exactly one message per attempt, success or failure, even for a session that waited on a
        // lock.
        ASSERT_EQ(result.messages.size(), 1) << operations[i].id.toStdString();
        const QString op = operationName(operations[i].action);
        if (result.posted) {
            EXPECT_EQ(result.messages.first(), op + QStringLiteral("成功！"));
            // Net count per document: +1 for each posted audit and -1 for each posted cancel.
            netAudits[operations[i].id] += operations[i].action == PostingAction::Audit ? 1 : -1;
        } else {
            // Only the document's own state refuses it: no session is told of a lock it waited for.
            const QString &told = result.messages.first();
            EXPECT_TRUE(told.startsWith(op + QStringLiteral("失败！原因："))) << told.toStdString();
            const bool shortage = told.contains(QStringLiteral("将为负数"));
            EXPECT_TRUE(shortage || told.contains(QStringLiteral("不能重复审核"))
                        || told.contains(QStringLiteral("不能取消审核")))
                << told.toStdString();
            (shortage ? shortages : refusals) += 1;
        }
    }
    // Each document is audited at most once at a time: its successful audits less its cancels is its state.
    for (const Operation &op : operations) {
        const QString state = PostingFixture(db()).auditState(op.kind, op.id);
        // Repeated audits and early cancels are refused, so the net count is 1 exactly when the
        // document's audit state is T, and 0 otherwise.
        EXPECT_EQ(netAudits[op.id], state == u"T" ? 1 : 0) << op.id.toStdString();
    }

    // Each row holds the quantity the audited documents add up to and the value of every move posted
    // into it; none below zero, none twice. An audit that emptied a row took its residue with it; a
    // cancel reverses its audit exactly, residue or not.
    const std::map<Key, Decimal> expected = auditedQuantities(db());
    std::map<Key, Decimal> postedValue;
    std::map<Key, std::pair<qint64, PostingAction>> lastPosting;
    for (const Key &key : keys)
        postedValue[key] = dec("50.00"); // the opening stock
    for (qsizetype i = 0; i < operations.size(); ++i)
        for (const StockMove &move : results[i].moves) {
            const Key key{move.warehouse, move.goods, move.batch};
            postedValue[key] += move.amount;
            // Keeps, for each row, the action of the posting with the largest ticket, which is the
            // last one to commit on that row.
            if (!lastPosting.count(key) || lastPosting.at(key).first < results[i].ticket)
                lastPosting[key] = {results[i].ticket, operations[i].action};
        }
    QSqlQuery rows = db().exec(QStringLiteral("SELECT CKBM, SPBM, PH, KCSL, KCJE FROM KC_KCDTB"));
    int rowCount = 0;
    while (rows.next()) {
        ++rowCount;
        const Key key{rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString()};
        const Decimal quantity = toDecimal(rows.value(3), 4), amount = toDecimal(rows.value(4), 2);
        SCOPED_TRACE((key.warehouse + u'/' + key.goods + u'/' + key.batch).toStdString());
        ASSERT_TRUE(expected.count(key));
        EXPECT_EQ(quantity, expected.at(key));
        EXPECT_EQ(amount, postedValue.at(key));
        // A row emptied by an audit, or never touched, must hold KCJE 0. After a cancel, the
        // residue that cancel restored may remain.
        if (quantity.isZero() && (!lastPosting.count(key) || lastPosting.at(key).second == PostingAction::Audit)) {
            EXPECT_TRUE(amount.isZero());
        }
        EXPECT_FALSE(quantity.isNegative());
    }
    // All 20 rows must still exist, none added or dropped.
    EXPECT_EQ(rowCount, keys.size());
    // The run met the rule it is about, and sessions that came second.
    EXPECT_GT(shortages, 0);
    EXPECT_GT(refusals, 0);
    RecordProperty("shortages", shortages);
    RecordProperty("refusals", refusals);
}

TEST_P(StockPostingConcurrencyTest, EightSessionsAuditingStockInsOfSharedGoodsIntoTheirOwnWarehousesAllPost)
{
    // 240 stock-ins, each into warehouse 01 to 08 by d % 8 + 1, so each warehouse gets 30
    // documents; every line is 2 units for 3.00.
    constexpr int kDocuments = 240;
    constexpr int kSessions = 8;
    std::mt19937 random(20261214);
    QStringList goods;
    for (int g = 1; g <= 6; ++g)
        goods << QStringLiteral("G%1").arg(g);
    std::map<Key, Decimal> expected;
    QStringList ids;
    {
        Transaction tx(db());
        PostingFixture docs(db());
        for (int d = 0; d < kDocuments; ++d) {
            const QString warehouse = QStringLiteral("0%1").arg(d % kSessions + 1);
            QStringList lines = goods;
            std::shuffle(lines.begin(), lines.end(), random);
            // A random 2 to 6 of the shuffled G1 to G6, each at most once per document.
            lines = lines.mid(0, std::uniform_int_distribution<int>(2, 6)(random));
            // codes keeps each goods code's Latin-1 bytes alive for the rest of the iteration, so
            // the constData() pointers put into documentLines stay valid through addDocument.
            QList<QByteArray> codes;
            QList<Line> documentLines;
            for (const QString &code : lines)
                codes << code.toLatin1();
            for (const QByteArray &code : codes)
                documentLines.append({code.constData(), "", "2", "3.00"});
            ids << QStringLiteral("R%1").arg(d, 4, 10, QLatin1Char('0'));
            docs.addDocument(kStockIn, ids.last(), warehouse, documentLines);
            for (const QString &code : lines)
                expected[{warehouse, code, QStringLiteral("")}] += 2;
        }
        tx.commit();
    }

    // Every audit goes through at its first attempt: none is told of a deadlock or a lock time-out.
    std::vector<Attempt> results(ids.size());
    std::atomic<qsizetype> next{0};
    std::vector<std::thread> sessions;
    for (int s = 0; s < kSessions; ++s)
        sessions.emplace_back([&] {
            auto own = Database::open(scratch().spec());
            for (qsizetype i = next++; i < ids.size(); i = next++) {
                RecordingMessageSink sink;
                results[i].posted = postDocument(*own, kStockIn.target(), PostingAction::Audit, ids[i], options, sink,
                                                 postStockInAdditions)
                                        .posted;
                // Only the last message is kept, for the failure output below.
                results[i].messages = {sink.lastText()};
            }
        });
    for (std::thread &session : sessions)
        session.join();

    for (qsizetype i = 0; i < ids.size(); ++i)
        EXPECT_TRUE(results[i].posted) << ids[i].toStdString() << ": " << results[i].messages.join(u' ').toStdString();
    // Each warehouse and goods row must hold exactly the 2s its documents added, with nothing lost
    // to a failed or repeated posting.
    for (const auto &[key, quantity] : expected)
        EXPECT_EQ(PostingFixture(db()).stock(key.warehouse, key.goods).quantity, quantity)
            << (key.warehouse + u'/' + key.goods).toStdString();
}

INSTANTIATE_ON_BOTH_ENGINES(StockPostingConcurrencyTest);

} // namespace
