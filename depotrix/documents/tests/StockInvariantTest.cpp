/*
 * Randomised check of stock posting: a seeded generator creates opening-stock, stock-in (some tied
 * to purchase orders), stock-out, transfer, split, assembly and stocktake documents, saves them as
 * their forms would and audits or cancels them through postDocument. post sums every stock move it
 * gets back into a ledger, and records the amounts the operator typed and the goods prices a
 * stock-in must set. checkInvariants compares the stock table with that ledger and with a recount
 * from the audited documents' own lines, then checks typed amounts, order fulfilment, goods prices
 * and header totals. run drives the steps, checks after each one and finally cancels everything,
 * latest audit first.
 */
#include "depotrix/documents/stockin/StockInAudit.h"
#include "depotrix/documents/tests/PostingFixture.h"

#include <algorithm>
#include <map>
#include <random>
#include <tuple>

namespace {

using namespace postingtest;

// Identifies one stock row; plain goods use an empty batch, and operator< orders by warehouse,
// then goods, then batch so the key can index std::map.
struct RowKey {
    QString warehouse, goods, batch;
    bool operator<(const RowKey &other) const
    {
        return std::tie(warehouse, goods, batch) < std::tie(other.warehouse, other.goods, other.batch);
    }
};

// A quantity and amount pair, zero by default, used both for stock rows and for expected totals.
struct Posted {
    Decimal quantity, amount;
};

// One line as a form saves it; costing is the CB column: 'M' for plain goods, 'A' for the batch
// goods B1, 'N' for the labour line, which the recount leaves out.
struct DocLine {
    QString goods, batch;
    Decimal quantity, amount;
    QString costing = QStringLiteral("M");
};

// audited tells whether the latest successful post of this document was an audit.
struct Document {
    Kind kind;
    QString id;
    bool audited = false;
    int auditedAt = 0; // the step of its latest audit
};

// Two warehouses, so a transfer always has another one to go to.
const QStringList kWarehouses = {QStringLiteral("01"), QStringLiteral("02")};
const QStringList kPlainGoods = {QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G3")};
// Batches are used only with the goods B1.
const QStringList kBatches = {QStringLiteral("P1"), QStringLiteral("P2")};

// A seeded random run of every kind of stock document, audited and cancelled in random order; after
// every step the stock and the documents must hold what the posting rules promise.
class StockInvariantTest : public testsupport::EngineTest {
protected:
    void prepare() override
    {
        // The tables must exist before the fixture adds goods to them.
        PostingFixture::createTables(db());
        PostingFixture fixture(db());
        for (const QString &goods : kPlainGoods + QStringList{QStringLiteral("PIECE"), QStringLiteral("KIT")})
            fixture.addGoods(goods);
        // B1 is costed 'A' by batch and LAB 'N'; every other goods takes the fixture's default.
        fixture.addGoods(QStringLiteral("B1"), QStringLiteral("A"));
        fixture.addGoods(QStringLiteral("LAB"), QStringLiteral("N"));
        options.priceDecimals = 2;
        options.operatorName = QStringLiteral("张三");
        // Audited purchase orders that stock-ins receive against and return to; G1 on two lines of O1.
        for (const auto &[order, goods, ordered] : {std::tuple{"O1", "G1", 20}, std::tuple{"O1", "G2", 20},
                                                    std::tuple{"O1", "G1", 5}, std::tuple{"O2", "G1", 8}}) {
            const QString id = QString::fromLatin1(order);
            // Each order gets one header, already audited ('T'), so O1's three lines share it.
            if (!db().scalar(QStringLiteral("SELECT 1 FROM DHD_ZB WHERE ID = ?"), {id}).isValid())
                db().exec(QStringLiteral("INSERT INTO DHD_ZB (ID, SH) VALUES (?, 'T')"), {id});
            // XH follows the lines already stored: O1 gets 1, 2 and 3, O2 gets 1.
            const int line = db().scalar(QStringLiteral("SELECT COUNT(*) FROM DHD_MX WHERE ID = ?"), {id}).toInt() + 1;
            // Each order line starts with nothing received and all of it outstanding.
            db().exec(QStringLiteral("INSERT INTO DHD_MX (ID, XH, SPBM, SL, YDSL, WDSL) VALUES (?, ?, ?, ?, 0, ?)"),
                      {id, line, QString::fromLatin1(goods), ordered, ordered});
        }
    }

    // Both bounds are inclusive; all randomness comes from m_random, so one seed replays one run.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    template <typename T>
    const T &oneOf(const QList<T> &list)
    {
        // The list must not be empty.
        return list.at(pick(0, int(list.size()) - 1));
    }

    Posted stockOf(const RowKey &key)
    {
        QSqlQuery q = db().exec(
            QStringLiteral("SELECT KCSL, KCJE FROM KC_KCDTB WHERE CKBM = ? AND SPBM = ? AND PH = ?"),
            {key.warehouse, key.goods, key.batch});
        // A missing row reads as zero; quantity is read at 4 decimals and amount at 2.
        return q.next() ? Posted{toDecimal(q.value(0), 4), toDecimal(q.value(1), 2)} : Posted{};
    }
    // The cost a form prices an outgoing line at: the row's average, else a goods price.
    Decimal costOf(const RowKey &key)
    {
        const Posted stock = stockOf(key);
        // For example, 3333.33 over 1000 gives 3.33; a row holding zero or less falls back to 2.5.
        return stock.quantity > Decimal() ? (stock.amount / stock.quantity).rounded(2)
                                          : Decimal::fromText(QStringLiteral("2.5"));
    }
    // Half of the time all of the row, to empty it; else a few units, possibly more than it holds.
    Decimal outgoingQuantity(const RowKey &key)
    {
        const Decimal held = stockOf(key).quantity;
        // Only a row holding a positive quantity can be emptied; otherwise 1 to 5 units.
        return held > Decimal() && pick(0, 1) == 0 ? held : Decimal::fromInt64(pick(1, 5));
    }
    RowKey someStockRow(const QString &warehouse)
    {
        // One pick in four is the batch goods B1 with batch P1 or P2.
        return pick(0, 3) == 0 ? RowKey{warehouse, QStringLiteral("B1"), oneOf(kBatches)}
                               : RowKey{warehouse, oneOf(kPlainGoods), QStringLiteral("")};
    }
    DocLine outgoingLine(const RowKey &key)
    {
        const Decimal quantity = outgoingQuantity(key);
        // The amount is quantity × cost to the cent, for example 3 × 3.33 = 9.99; B1 lines are
        // costed 'A'.
        return {key.goods, key.batch, quantity, quantity.multipliedRounded(costOf(key), 2),
                key.batch.isEmpty() ? QStringLiteral("M") : QStringLiteral("A")};
    }
    // Awkward values: 1000 units worth 3333.33 average 3.33 to the cent.
    DocLine incomingLine()
    {
        // Pairs are kept as text so Decimal parses them exactly.
        static const char *const amounts[][2] = {
            {"1000", "3333.33"}, {"3", "10.00"}, {"7", "77.77"}, {"1", "0.01"}, {"12", "40.00"}};
        const auto &[quantity, amount] = amounts[pick(0, 4)];
        // One line in four is the batch goods B1, costed 'A'.
        const bool batch = pick(0, 3) == 0;
        return {batch ? QStringLiteral("B1") : oneOf(kPlainGoods), batch ? oneOf(kBatches) : QStringLiteral(""),
                Decimal::fromText(QString::fromLatin1(quantity)), Decimal::fromText(QString::fromLatin1(amount)),
                batch ? QStringLiteral("A") : QStringLiteral("M")};
    }

    // An amount the operator typed: a receipt's (stock-in, opening stock, a stocktake's gain), which no
    // posting may change, or a line of no quantity, which holds 0 once audited.
    struct Typed {
        // price is the DJ written, noQuantity marks SL 0, and audited is set at an audit and not
        // reset by a cancel.
        Decimal amount, price;
        bool noQuantity = false;
        bool audited = false;
    };
    // Only kinds whose effect is LinesIn count as receipts here.
    static bool receives(const Kind &kind) { return kind.effect == StockEffect::LinesIn; }

    void writeLines(const Kind &kind, const QString &id, const QList<DocLine> &lines)
    {
        int lineNumber = 0;
        for (const DocLine &line : lines) {
            // For example, 3333.33 / 1000 is stored as 3.3333; a zero quantity cannot be divided,
            // so 2.5 is used.
            const Decimal price = line.quantity.isZero() ? Decimal::fromText(QStringLiteral("2.5"))
                                                         : (line.amount / line.quantity).rounded(4);
            db().exec(
                QStringLiteral("INSERT INTO %1 (ID, XH, SPBM, PH, SL, DJ, JE, CB) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(kind.target().lineTable),
                {id, ++lineNumber, line.goods, line.batch, QVariant::fromValue(line.quantity),
                 QVariant::fromValue(price), QVariant::fromValue(line.amount), line.costing});
            // Receipts and stocktake gains are typed; other lines' amounts are left to posting.
            const bool typed = receives(kind)
                               || (kind.effect == StockEffect::SignedDifference && line.quantity > Decimal());
            // Zero-quantity lines are recorded too, so their amount can be checked to become 0
            // after an audit.
            if (typed || line.quantity.isZero())
                m_typed[{kind.target().lineTable, id, lineNumber}] = {line.amount, price, line.quantity.isZero()};
        }
    }
    // A document as its form saves it: the header's totals are its lines'.
    void writeDocument(const Kind &kind, const QString &id, const QString &warehouse, const QList<DocLine> &lines,
                       const QString &target = {})
    {
        // The header totals are the plain sums of the line quantities and amounts.
        Decimal quantity, amount;
        for (const DocLine &line : lines) {
            quantity += line.quantity;
            amount += line.amount;
        }
        // A transfer has its own header with a source DCCKBM and a target DRCKBM instead of CKBM.
        if (kind.effect == StockEffect::TransferOutIn)
            db().exec(
                QStringLiteral("INSERT INTO DBD_ZB (ID, DCCKBM, DRCKBM, SH, ZSL, ZJE) VALUES (?, ?, ?, 'F', ?, ?)"),
                {id, warehouse, target, QVariant::fromValue(quantity), QVariant::fromValue(amount)});
        else
            db().exec(QStringLiteral("INSERT INTO %1 (ID, CKBM, SH, ZSL, ZJE) VALUES (?, ?, 'F', ?, ?)")
                          .arg(kind.target().headerTable),
                      {id, warehouse, QVariant::fromValue(quantity), QVariant::fromValue(amount)});
        writeLines(kind, id, lines);
    }
    void writeWithHeaderGoods(const Kind &kind, const QString &id, const QString &warehouse, const DocLine &goods,
                              const QList<DocLine> &lines)
    {
        // The header carries the goods; its price is amount over quantity at 2 decimals, and the
        // quantity is positive for both callers. The header goods are not recorded in m_typed.
        db().exec(QStringLiteral(
                      "INSERT INTO %1 (ID, CKBM, SPBM, PH, SL, DJ, JE, CB, SH) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'F')")
                      .arg(kind.target().headerTable),
                  {id, warehouse, goods.goods, goods.batch, QVariant::fromValue(goods.quantity),
                   QVariant::fromValue((goods.amount / goods.quantity).rounded(2)), QVariant::fromValue(goods.amount),
                   goods.costing});
        writeLines(kind, id, lines);
    }

    // A new document of a random kind, saved, not yet audited.
    Document newDocument()
    {
        // Ids run D0001, D0002 and so on, zero-padded to four digits.
        const QString id = QStringLiteral("D%1").arg(++m_documents, 4, 10, QLatin1Char('0'));
        const QString warehouse = oneOf(kWarehouses);
        // Cases 0–1 receive, 2–3 issue, 4 transfers, 5 splits, 6 assembles and 7 is a stocktake.
        switch (pick(0, 7)) {
        case 0:
        case 1: {
            // One incoming document in three is tied to an order.
            if (pick(0, 2) == 0) {
                // A receipt against an order, or a return to it.
                const QString order = pick(0, 2) == 0 ? QStringLiteral("O2") : QStringLiteral("O1");
                // O2 holds only G1, so it always gets G1; O1 gets G1 or G2.
                const QString goods = order == u"O2" || pick(0, 1) == 0 ? QStringLiteral("G1") : QStringLiteral("G2");
                // A positive quantity receives 1 to 9; a negative one returns 1 to 4 to the order.
                const Decimal quantity = Decimal::fromInt64(pick(0, 1) == 0 ? pick(1, 9) : -pick(1, 4));
                writeDocument(kStockIn, id, warehouse,
                              {{goods, QStringLiteral(""), quantity,
                                quantity.multipliedRounded(Decimal::fromText(QStringLiteral("2.5")), 2)}});
                // The link is set in ID_DHD, which the fulfilment query in checkInvariants also
                // reads.
                db().exec(QStringLiteral("UPDATE RKD_ZB SET ID_DHD = ? WHERE ID = ?"), {order, id});
                return {kStockIn, id};
            }
            // Otherwise an opening or plain stock-in with 1 to 3 lines.
            const Kind &kind = pick(0, 1) == 0 ? kOpening : kStockIn;
            QList<DocLine> lines;
            for (int n = pick(1, 3); n > 0; --n)
                lines.append(incomingLine());
            writeDocument(kind, id, warehouse, lines);
            return {kind, id};
        }
        case 2:
        case 3: {
            QList<DocLine> lines;
            for (int n = pick(1, 2); n > 0; --n)
                lines.append(outgoingLine(someStockRow(warehouse)));
            writeDocument(kStockOut, id, warehouse, lines);
            return {kStockOut, id};
        }
        case 4: {
            // The target is whichever warehouse is not the source.
            const QString target = warehouse == kWarehouses[0] ? kWarehouses[1] : kWarehouses[0];
            writeDocument(kTransfer, id, warehouse, {outgoingLine(someStockRow(warehouse))}, target);
            return {kTransfer, id};
        }
        case 5: {
            // Pieces take 60 % of the value, G3 the rest; the first line absorbs the rounding.
            const RowKey source{warehouse, pick(0, 1) == 0 ? QStringLiteral("G1") : QStringLiteral("G2"),
                                QStringLiteral("")};
            const DocLine goods = outgoingLine(source);
            // For example, amount 10.01 gives rest 4.00 (4.004 rounded) and PIECE 6.01, so the
            // lines add up to the header exactly.
            const Decimal rest = goods.amount.multipliedRounded(Decimal::fromText(QStringLiteral("0.4")), 2);
            writeWithHeaderGoods(
                kSplit, id, warehouse, goods,
                {{QStringLiteral("PIECE"), QStringLiteral(""), goods.quantity * 12, goods.amount - rest},
                 {QStringLiteral("G3"), QStringLiteral(""), goods.quantity, rest}});
            return {kSplit, id};
        }
        case 6: {
            QList<DocLine> components{outgoingLine(someStockRow(warehouse))};
            if (pick(0, 1) == 0)
                components.append(outgoingLine(someStockRow(warehouse)));
            // A labour line costed 'N': it adds value to the kit but moves no stock.
            components.append({QStringLiteral("LAB"), QStringLiteral(""), Decimal(1),
                               Decimal::fromText(QStringLiteral("5.00")), QStringLiteral("N")});
            // The kit's value sums all components, labour included, so its header JE equals its
            // lines' total.
            Decimal value;
            for (const DocLine &line : components)
                value += line.amount;
            writeWithHeaderGoods(kAssembly, id, warehouse,
                                 {QStringLiteral("KIT"), QStringLiteral(""), Decimal(pick(1, 2)), value}, components);
            return {kAssembly, id};
        }
        default: {
            // A count of 0 empties the row; otherwise a few more than the book.
            const RowKey key = someStockRow(warehouse);
            const Decimal book = stockOf(key).quantity;
            // Negating a nonzero book empties the row; otherwise a gain of 1 to 3.
            const Decimal difference = pick(0, 1) == 0 && !book.isZero() ? -book : Decimal::fromInt64(pick(1, 3));
            // The amount is priced at the row's cost, so a loss has a negative amount.
            QList<DocLine> lines{{key.goods, key.batch, difference, difference.multipliedRounded(costOf(key), 2),
                                  key.batch.isEmpty() ? QStringLiteral("M") : QStringLiteral("A")}};
            // Now and then a count equal to the book with an amount typed all the same.
            if (pick(0, 2) == 0) {
                const RowKey same = someStockRow(warehouse);
                // Quantity 0 with 5.00 typed, which writeLines records and the check expects to
                // read 0 after audit.
                lines.append({same.goods, same.batch, Decimal(), Decimal::fromText(QStringLiteral("5.00")),
                              same.batch.isEmpty() ? QStringLiteral("M") : QStringLiteral("A")});
            }
            writeDocument(kStocktake, id, warehouse, lines);
            return {kStocktake, id};
        }
        }
    }

    bool post(Document &document, PostingAction action)
    {
        RecordingMessageSink told;
        // Only stock-ins post with the postStockInAdditions extension; other kinds pass an empty
        // one.
        const bool stockIn = document.kind.code == kStockIn.code;
        const PostingOutcome outcome = postDocument(db(), document.kind.target(), action, document.id, options, told,
                                                    stockIn ? PostingExtension(postStockInAdditions)
                                                            : PostingExtension());
        if (!outcome.posted) {
            // The two refusals this run can produce: stock going negative and receiving more than
            // was ordered.
            EXPECT_TRUE(told.lastText().contains(QStringLiteral("将为负数"))
                        || told.lastText().contains(QStringLiteral("的入库数量大于订货数量")))
                << told.lastText().toStdString();
            // Kept for the final phase, which checks why a cancel was refused.
            m_lastRefusal = told.lastText();
            return false;
        }
        // Every move counts, cancels included, so m_ledger is the running sum of what posting
        // reported.
        for (const StockMove &move : outcome.moves) {
            Posted &row = m_ledger[{move.warehouse, move.goods, move.batch}];
            row.quantity += move.quantity;
            row.amount += move.amount;
        }
        document.audited = action == PostingAction::Audit;
        // A cancel ends here; the checks below apply only after an audit.
        if (!document.audited)
            return true;
        // A row that an issue priced at cost emptied is worth exactly nothing.
        std::map<RowKey, const StockMove *> lastMoves;
        // Each row keeps its last move of this posting, so a row touched twice is judged by its
        // final move.
        for (const StockMove &move : outcome.moves)
            lastMoves[{move.warehouse, move.goods, move.batch}] = &move;
        for (const auto &[key, move] : lastMoves) {
            const Posted stock = stockOf(key);
            // Receipts are skipped; an outgoing final move that left zero quantity must also leave
            // zero amount.
            if (!receives(document.kind) && move->quantity.isNegative() && stock.quantity.isZero()) {
                EXPECT_TRUE(stock.amount.isZero()) << document.id.toStdString() << " " << key.goods.toStdString() << " "
                                                   << stock.amount.toString().toStdString();
            }
        }
        // From now on this document's zero-quantity lines are expected to read 0.
        for (auto &[line, typed] : m_typed)
            if (std::get<1>(line) == document.id)
                typed.audited = true;
        // The goods take the price of their first line in a stock-in, as typed.
        if (stockIn) {
            std::map<QString, Decimal> first;
            // m_typed iterates by table, document and XH, so try_emplace keeps each goods'
            // lowest-numbered typed line.
            for (const auto &[line, typed] : m_typed)
                if (std::get<0>(line) == kStockIn.target().lineTable && std::get<1>(line) == document.id)
                    first.try_emplace(db().scalar(QStringLiteral("SELECT SPBM FROM RKD_MX WHERE ID = ? AND XH = ?"),
                                                  {document.id, std::get<2>(line)})
                                          .toString(),
                                      typed.price);
            // A later audited stock-in replaces the expected price of the same goods.
            for (const auto &[goods, price] : first)
                m_prices[goods] = price;
        }
        return true;
    }

    // The stock the audited documents hold, from their stored lines signed by their direction.
    std::map<RowKey, Posted> stockOfAuditedDocuments()
    {
        std::map<RowKey, Posted> stock;
        // Adds each line's quantity and amount times the sign; a NULL batch counts as empty.
        const auto add = [&](const QString &sql, int sign) {
            QSqlQuery lines = db().exec(sql);
            while (lines.next()) {
                Posted &row = stock[{lines.value(0).toString(), lines.value(1).toString(), lines.value(2).toString()}];
                row.quantity += toDecimal(lines.value(3), 4) * sign;
                row.amount += toDecimal(lines.value(4), 2) * sign;
            }
        };
        // Audited (SH 'T') documents only, without labour lines; the warehouse column is named per
        // kind.
        const auto lines = [](const Kind &kind, const char *warehouse) {
            return QStringLiteral(
                       "SELECT h.%1, m.SPBM, COALESCE(m.PH, ''), m.SL, m.JE FROM %2 h JOIN %3 m ON m.ID = h.ID "
                       "WHERE h.SH = 'T' AND COALESCE(m.CB, '') <> 'N'")
                .arg(QString::fromLatin1(warehouse), kind.target().headerTable, kind.target().lineTable);
        };
        const auto header = [](const Kind &kind) {
            return QStringLiteral("SELECT CKBM, SPBM, COALESCE(PH, ''), SL, JE FROM %1 WHERE SH = 'T'")
                .arg(kind.target().headerTable);
        };
        // Stocktake lines hold signed differences, so adding them gives both gains and losses.
        for (const Kind &kind : {kOpening, kStockIn, kStocktake})
            add(lines(kind, "CKBM"), 1);
        add(lines(kStockOut, "CKBM"), -1);
        // A transfer takes from its source and adds to its target.
        add(lines(kTransfer, "DCCKBM"), -1);
        add(lines(kTransfer, "DRCKBM"), 1);
        // A split takes the header goods out and puts its lines in; an assembly does the reverse.
        add(header(kSplit), -1);
        add(lines(kSplit, "CKBM"), 1);
        add(header(kAssembly), 1);
        add(lines(kAssembly, "CKBM"), -1);
        return stock;
    }

    // Every row holds what was posted into it, an empty row nothing, and every document's header total
    // equals its lines.
    void checkInvariants()
    {
        // First, each stock row must equal the ledger; m_ledger[key] yields zero for a row no move
        // ever touched.
        QSqlQuery rows = db().exec(QStringLiteral("SELECT CKBM, SPBM, PH, KCSL, KCJE FROM KC_KCDTB"));
        while (rows.next()) {
            const RowKey key{rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString()};
            const Decimal quantity = toDecimal(rows.value(3), 4), amount = toDecimal(rows.value(4), 2);
            const Posted expected = m_ledger[key];
            SCOPED_TRACE((key.warehouse + u'/' + key.goods + u'/' + key.batch).toStdString());
            EXPECT_EQ(quantity, expected.quantity);
            EXPECT_EQ(amount, expected.amount);
        }
        // Every audit, cancel and audit again moved exactly what the documents hold.
        std::map<RowKey, Posted> held = stockOfAuditedDocuments();
        QSqlQuery stock = db().exec(QStringLiteral("SELECT CKBM, SPBM, PH, KCSL, KCJE FROM KC_KCDTB"));
        while (stock.next()) {
            const RowKey key{stock.value(0).toString(), stock.value(1).toString(), stock.value(2).toString()};
            const Posted expected = held[key];
            // Erasing matched rows leaves only document rows with no stock row, which must be
            // zero.
            held.erase(key);
            SCOPED_TRACE("documents " + (key.warehouse + u'/' + key.goods + u'/' + key.batch).toStdString());
            EXPECT_EQ(toDecimal(stock.value(3), 4), expected.quantity);
            EXPECT_EQ(toDecimal(stock.value(4), 2), expected.amount);
        }
        for (const auto &[key, rest] : held)
            EXPECT_TRUE(rest.quantity.isZero() && rest.amount.isZero())
                << key.goods.toStdString() << " has no stock row";
        // What the operator typed stays, and a line of no quantity is worth nothing once audited.
        for (const auto &[line, typed] : m_typed) {
            const auto &[table, id, lineNumber] = line;
            QSqlQuery stored = db().exec(QStringLiteral("SELECT JE, DJ FROM %1 WHERE ID = ? AND XH = ?").arg(table),
                                         {id, lineNumber});
            // A missing line stops this check.
            ASSERT_TRUE(stored.next());
            SCOPED_TRACE((id + u'/' + QString::number(lineNumber)).toStdString());
            // The amount is unchanged, except a zero-quantity line that was audited, which reads
            // 0.
            EXPECT_EQ(toDecimal(stored.value(0), 2), typed.noQuantity && typed.audited ? Decimal() : typed.amount);
            EXPECT_EQ(toDecimal(stored.value(1), 4), typed.price);
        }
        // Each order line holds YDSL + WDSL = SL, neither below 0, and per goods it has received what
        // the audited stock-ins against it hold.
        QSqlQuery orderLines = db().exec(QStringLiteral("SELECT ID, XH, SL, YDSL, WDSL FROM DHD_MX"));
        while (orderLines.next()) {
            SCOPED_TRACE((orderLines.value(0).toString() + u'/' + orderLines.value(1).toString()).toStdString());
            const Decimal received = toDecimal(orderLines.value(3), 4), outstanding = toDecimal(orderLines.value(4), 4);
            EXPECT_EQ(received + outstanding, toDecimal(orderLines.value(2), 4));
            EXPECT_FALSE(received.isNegative());
            EXPECT_FALSE(outstanding.isNegative());
        }
        // Summing YDSL per order and goods covers O1's two G1 lines; it must equal the SL of
        // audited stock-ins linked by ID_DHD, returns counting negative.
        QSqlQuery fulfilled = db().exec(QStringLiteral(
            "SELECT o.ID, o.SPBM, o.YDSL, (SELECT COALESCE(SUM(m.SL), 0) FROM RKD_ZB h JOIN RKD_MX m ON m.ID = h.ID "
            "WHERE h.SH = 'T' AND h.ID_DHD = o.ID AND m.SPBM = o.SPBM) "
            "FROM (SELECT ID, SPBM, SUM(YDSL) AS YDSL FROM DHD_MX GROUP BY ID, SPBM) o"));
        while (fulfilled.next())
            EXPECT_EQ(toDecimal(fulfilled.value(2), 4), toDecimal(fulfilled.value(3), 4))
                << "order " << fulfilled.value(0).toString().toStdString() << " "
                << fulfilled.value(1).toString().toStdString();
        for (const auto &[goods, price] : m_prices)
            EXPECT_EQ(toDecimal(db().scalar(QStringLiteral("SELECT DJ FROM BM_SP WHERE BM = ?"), {goods}), 4), price)
                << goods.toStdString();
        for (const Kind &kind : {kOpening, kStockIn, kStockOut, kTransfer, kStocktake, kSplit, kAssembly}) {
            // Split and assembly headers hold the goods' value in JE; other kinds hold their total
            // in ZJE.
            const bool headerGoods = kind.effect == StockEffect::HeaderOutLinesIn
                                     || kind.effect == StockEffect::HeaderInLinesOut;
            // The join skips any document without lines.
            QSqlQuery totals = db().exec(
                QStringLiteral("SELECT h.ID, h.%1, SUM(m.JE) FROM %2 h JOIN %3 m ON m.ID = h.ID GROUP BY h.ID, h.%1")
                    .arg(headerGoods ? QStringLiteral("JE") : QStringLiteral("ZJE"), kind.target().headerTable,
                         kind.target().lineTable));
            while (totals.next())
                EXPECT_EQ(toDecimal(totals.value(1), 2), toDecimal(totals.value(2), 2))
                    << kind.code << " " << totals.value(0).toString().toStdString();
        }
    }

    void run(unsigned seed, bool allowNegativeStock, int steps)
    {
        // The seed goes into each failure's trace, so a failing run can be replayed.
        SCOPED_TRACE(seed);
        m_random.seed(seed);
        options.allowNegativeStock = allowNegativeStock;
        QList<Document> documents;
        for (int step = 1; step <= steps; ++step) {
            // 0–1 cancels (20 %), 2 audits again (10 %), the rest create; an empty list falls
            // through to a new document.
            const int choice = pick(0, 9);
            QList<qsizetype> audited, open;
            for (qsizetype i = 0; i < documents.size(); ++i)
                (documents[i].audited ? audited : open).append(i);
            if (choice < 2 && !audited.isEmpty()) {
                post(documents[oneOf(audited)], PostingAction::Cancel);
            } else if (choice < 3 && !open.isEmpty()) {
                // A document that was refused earlier or cancelled.
                Document &again = documents[oneOf(open)];
                if (post(again, PostingAction::Audit))
                    again.auditedAt = step;
            } else {
                documents.append(newDocument());
                if (post(documents.last(), PostingAction::Audit))
                    documents.last().auditedAt = step;
            }
            // This trace covers only the checks below it.
            SCOPED_TRACE(step);
            checkInvariants();
            // Stops at the first failure, since later steps would only repeat it.
            if (HasFailure())
                return;
        }

        // Cancelling everything, the latest audit first, gives back the empty stock it started from.
        std::stable_sort(documents.begin(), documents.end(),
                         [](const Document &a, const Document &b) { return a.auditedAt > b.auditedAt; });
        // Negative stock is allowed so that cancelling a receipt is never refused on that ground.
        options.allowNegativeStock = true;
        // An order refuses a cancel that receipts and returns cancelled out of turn left without room;
        // the others go first, and what an order still holds stays audited.
        for (bool progress = true; progress;) {
            progress = false;
            for (Document &document : documents)
                if (document.audited && post(document, PostingAction::Cancel))
                    progress = true;
        }
        bool orderHolds = false;
        for (Document &document : documents)
            if (document.audited) {
                orderHolds = true;
                // Anything still audited must be refused again, and for an order-quantity reason.
                EXPECT_FALSE(post(document, PostingAction::Cancel));
                EXPECT_TRUE(m_lastRefusal.contains(QStringLiteral("订货数量"))
                            || m_lastRefusal.contains(QStringLiteral("已到货数量")))
                    << m_lastRefusal.toStdString();
            }
        checkInvariants();
        if (!orderHolds) {
            // With nothing audited, every stock row is back to zero quantity and amount.
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM KC_KCDTB WHERE KCSL <> 0 OR KCJE <> 0")).toInt(),
                      0);
        }
    }

    // Passed to every post; run sets allowNegativeStock for each run.
    PostingOptions options;

private:
    std::mt19937 m_random;
    // Sum of every move posting reported, per stock row.
    std::map<RowKey, Posted> m_ledger;
    std::map<std::tuple<QString, QString, int>, Typed> m_typed; // line table, document, XH
    std::map<QString, Decimal> m_prices;                        // BM_SP.DJ each goods must hold
    // Counter behind the D0001-style ids.
    int m_documents = 0;
    QString m_lastRefusal;
};

TEST_P(StockInvariantTest, RandomDocumentsOfEveryKindKeepStockEqualToWhatWasPosted)
{
    // Fixed seed, negative stock allowed, 150 steps.
    run(20261214, true, 150);
}

TEST_P(StockInvariantTest, RandomDocumentsWithoutNegativeStockKeepStockEqualToWhatWasPosted)
{
    // Negative stock refused, so some audits and cancels fail along the way.
    run(7, false, 150);
}

INSTANTIATE_ON_BOTH_ENGINES(StockInvariantTest);

} // namespace
