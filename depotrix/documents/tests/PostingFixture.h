/*
 * Test helpers that write stock documents straight into their header (_ZB) and line (_MX) tables,
 * in the unaudited state a saved form leaves them, and then read back what posting changed: stock
 * rows, audit flags and amounts. Kind pairs a document code with its StockEffect and derives the
 * PostingTarget table names. Line gives document lines as text, and StockRow holds decimals read
 * back for comparison. PostingFixture::createTables has to run on the database before any add
 * method, since every writer inserts into those catalogue tables. Each add method registers its
 * goods in BM_SP before writing the document rows.
 */
#pragma once

#include "depotrix/documents/posting/DocumentPosting.h"

#include "depotrix/shell/catalogue/CatalogueDdl.h"
#include "depotrix/shell/catalogue/TableCatalogue.h"

#include "common/SqlValues.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace postingtest {

// Every number in the tests is written as text and parsed here, so expected and written values go
// through the same Decimal parser.
inline Decimal dec(const char *text)
{
    return Decimal::fromText(QString::fromLatin1(text));
}

// The code is the table prefix and the effect is how posting moves stock for that kind.
struct Kind {
    const char *code;
    StockEffect effect;
    // The two names come from the code plus a fixed suffix, e.g. kStockIn gives header RKD_ZB,
    // lines RKD_MX and effect LinesIn.
    PostingTarget target() const
    {
        const QString kind = QString::fromLatin1(code);
        return {kind + QStringLiteral("_ZB"), kind + QStringLiteral("_MX"), effect};
    }
};
// The eight codes here are the ones createTables loops over, so a new Kind needs its code added
// there as well or its tables won't exist.
inline const Kind kOpening{"QCKCD", StockEffect::LinesIn};
inline const Kind kStockIn{"RKD", StockEffect::LinesIn};
inline const Kind kStockOut{"CKD", StockEffect::LinesOut};
inline const Kind kStocktake{"PDD", StockEffect::SignedDifference};
inline const Kind kTransfer{"DBD", StockEffect::TransferOutIn};
inline const Kind kSplit{"CLD", StockEffect::HeaderOutLinesIn};
inline const Kind kAssembly{"ASS", StockEffect::HeaderInLinesOut};
inline const Kind kOrder{"DHD", StockEffect::None};

// All fields are text. A nullptr batch is stored as SQL NULL, while "" is stored as an empty
// string, which stock() looks up by default.
struct Line {
    const char *goods;
    const char *batch; // nullptr: NULL in the line
    const char *quantity;
    const char *amount;
    // The costing goes into the line's CB. It also goes into BM_SP CB_FLAG, but only when the
    // goods are first added.
    const char *costing = "M";
};

// Defaulted equality plus a stream operator let EXPECT_EQ compare whole rows and print both sides
// when they differ.
struct StockRow {
    Decimal quantity, amount, cost;
    friend bool operator==(const StockRow &, const StockRow &) = default;
    friend std::ostream &operator<<(std::ostream &out, const StockRow &row)
    {
        return out << "(" << row.quantity.toString().toStdString() << ", " << row.amount.toString().toStdString()
                   << ", " << row.cost.toString().toStdString() << ")";
    }
};

// Builds the expected row for EXPECT_EQ from three text values.
inline StockRow row(const char *quantity, const char *amount, const char *cost)
{
    return {dec(quantity), dec(amount), dec(cost)};
}

// Writes documents the way a saved form leaves them and reads back what posting did to them.
class PostingFixture {
public:
    // Only a reference is held, so the Database must outlive the fixture. Tests make a fresh
    // fixture per call through docs().
    explicit PostingFixture(Database &db) : m_db(db) {}

    // Creates the header and line tables of all eight kinds from the shipped catalogue, plus the
    // stock table KC_KCDTB and the goods table BM_SP that posting reads.
    static void createTables(Database &db)
    {
        for (const char *kind : {"QCKCD", "RKD", "CKD", "PDD", "DBD", "CLD", "ASS", "DHD"})
            for (const char *suffix : {"_ZB", "_MX"})
                db.exec(CatalogueDdl::createTableSql(
                    db.dialect(),
                    *TableCatalogue::shipped().table(QString::fromLatin1(kind) + QString::fromLatin1(suffix))));
        for (const char *table : {"KC_KCDTB", "BM_SP"})
            db.exec(CatalogueDdl::createTableSql(db.dialect(),
                                                 *TableCatalogue::shipped().table(QString::fromLatin1(table))));
    }

    // Goods are posted only when BM_SP holds them: the documents' goods are added there as they come.
    void addGoods(const QString &code, const QString &costing = QStringLiteral("M"))
    {
        // Inserts only when the code is absent. A later call for the same goods with another
        // costing changes nothing, so the first costing seen wins. Name and code are the same, and
        // the price DJ is 0.
        if (!m_db.scalar(QStringLiteral("SELECT 1 FROM BM_SP WHERE BM = ?"), {code}).isValid())
            m_db.exec(QStringLiteral("INSERT INTO BM_SP (BM, MC, CB_FLAG, DJ) VALUES (?, ?, ?, 0)"),
                      {code, code, costing});
    }

    // A document of a kind that posts its lines into (or out of) one warehouse.
    void addDocument(const Kind &kind, const QString &id, const QString &warehouse, const QList<Line> &lines)
    {
        // The header gets SH 'F' (not audited) and a fixed auditor name, so an audit test can see
        // both change.
        const PostingTarget target = kind.target();
        m_db.exec(
            QStringLiteral("INSERT INTO %1 (ID, CKBM, SH, SHR) VALUES (?, ?, 'F', '李四')").arg(target.headerTable),
            {id, warehouse});
        addLines(target, id, lines);
    }
    // A transfer header names the source warehouse DCCKBM and the destination DRCKBM instead of
    // one CKBM.
    void addTransfer(const QString &id, const QString &from, const QString &to, const QList<Line> &lines)
    {
        m_db.exec(QStringLiteral("INSERT INTO DBD_ZB (ID, DCCKBM, DRCKBM, SH, SHR) VALUES (?, ?, ?, 'F', '李四')"),
                  {id, from, to});
        addLines(kTransfer.target(), id, lines);
    }
    // A split or assembly: the header's goods and its lines.
    void addWithHeaderGoods(const Kind &kind, const QString &id, const QString &warehouse, const Line &goods,
                            const QList<Line> &lines)
    {
        // The header's own goods are registered before the header row, which carries that goods'
        // batch, quantity and amount next to the lines.
        const PostingTarget target = kind.target();
        addGoods(QString::fromLatin1(goods.goods), QString::fromLatin1(goods.costing));
        m_db.exec(QStringLiteral(
                      "INSERT INTO %1 (ID, CKBM, SPBM, PH, SL, JE, SH, SHR) VALUES (?, ?, ?, ?, ?, ?, 'F', '李四')")
                      .arg(target.headerTable),
                  {id, warehouse, QString::fromLatin1(goods.goods), QString::fromLatin1(goods.batch),
                   QVariant::fromValue(dec(goods.quantity)), QVariant::fromValue(dec(goods.amount))});
        addLines(target, id, lines);
    }

    // The default batch "" matches lines written with batch "", not with nullptr. Quantity and
    // cost are read at four places and the amount at two.
    StockRow stock(const QString &warehouse, const QString &goods, const QString &batch = QStringLiteral(""))
    {
        QSqlQuery q = m_db.exec(
            QStringLiteral("SELECT KCSL, KCJE, CBJJ FROM KC_KCDTB WHERE CKBM = ? AND SPBM = ? AND PH = ?"),
            {warehouse, goods, batch});
        if (!q.next())
            return {dec("-999999"), {}, {}}; // no such row
        return {toDecimal(q.value(0), 4), toDecimal(q.value(1), 2), toDecimal(q.value(2), 4)};
    }
    // Counts rows across every warehouse and goods, so a refused posting can be checked to have
    // added none.
    int stockRowCount() { return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM KC_KCDTB")).toInt(); }

    QString auditState(const Kind &kind, const QString &id)
    {
        // SH is read from the kind's header table, so the kind has to match the one the document
        // was added with.
        return m_db.scalar(QStringLiteral("SELECT SH FROM %1 WHERE ID = ?").arg(kind.target().headerTable), {id})
            .toString();
    }
    QString auditor(const Kind &kind, const QString &id)
    {
        return m_db.scalar(QStringLiteral("SELECT SHR FROM %1 WHERE ID = ?").arg(kind.target().headerTable), {id})
            .toString();
    }
    // JE and DJ of one line.
    // JE and DJ of a split's source or an assembly's product.
    std::pair<Decimal, Decimal> headerAmount(const Kind &kind, const QString &id)
    {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT JE, DJ FROM %1 WHERE ID = ?").arg(kind.target().headerTable),
                                {id});
        // A missing document gives a pair of default Decimals, not an error.
        return q.next() ? std::pair{toDecimal(q.value(0), 2), toDecimal(q.value(1), 4)} : std::pair<Decimal, Decimal>{};
    }
    // lineNumber is the XH that addLines gave, counting from 1.
    std::pair<Decimal, Decimal> lineAmount(const Kind &kind, const QString &id, int lineNumber)
    {
        QSqlQuery q = m_db.exec(
            QStringLiteral("SELECT JE, DJ FROM %1 WHERE ID = ? AND XH = ?").arg(kind.target().lineTable),
            {id, lineNumber});
        return q.next() ? std::pair{toDecimal(q.value(0), 2), toDecimal(q.value(1), 4)} : std::pair<Decimal, Decimal>{};
    }

private:
    // Lines are numbered XH 1, 2, 3… in list order, and each line's goods are registered before
    // the line is inserted.
    void addLines(const PostingTarget &target, const QString &id, const QList<Line> &lines)
    {
        int lineNumber = 0;
        for (const Line &line : lines) {
            addGoods(QString::fromLatin1(line.goods), QString::fromLatin1(line.costing));
            const Decimal quantity = dec(line.quantity), amount = dec(line.amount);
            // DJ is amount over quantity rounded to two places, e.g. quantity 3 and amount 10.00
            // give 3.33. A zero quantity stores a default Decimal rather than dividing by zero. A
            // null batch is bound as a typed null QString so the driver sends NULL.
            m_db.exec(
                QStringLiteral("INSERT INTO %1 (ID, XH, SPBM, PH, SL, DJ, JE, CB) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(target.lineTable),
                {id, ++lineNumber, QString::fromLatin1(line.goods),
                 line.batch ? QVariant(QString::fromLatin1(line.batch)) : QVariant(QMetaType(QMetaType::QString)),
                 QVariant::fromValue(quantity),
                 QVariant::fromValue(quantity.isZero() ? Decimal() : (amount / quantity).rounded(2)),
                 QVariant::fromValue(amount), QString::fromLatin1(line.costing)});
        }
    }

    // Shared by every method; all writes and reads go through this one connection.
    Database &m_db;
};

} // namespace postingtest
