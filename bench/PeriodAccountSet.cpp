/*
 * Generates the account set for the period reports: 20 warehouses, kGoods goods, and `lines`
 * document lines split among seven kinds by the percentages in kKinds. fill writes the warehouses
 * and the goods, then calls writeKind once per kind. writeKind emits headers and lines through two
 * multi-row statements, and everything is written inside one transaction, followed by ANALYZE. One
 * seeded generator is passed through every step, so the order of the calls fixes the data.
 * Changing any step shifts every random value drawn after it.
 */
#include "bench/PeriodAccountSet.h"

#include "bench/GeneratedAccountSet.h"

#include "bench/BenchSchema.h"
#include "common/Database.h"
#include "common/MultiRowStatement.h"

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

constexpr int kLinesPerDocument = 20;
const QDate kFirstDay(2023, 1, 1);
constexpr int kDays = 731; // 2023 and 2024

// One document kind: its code, its percent of the lines, and the column list and value template of
// its header insert.
struct KindShare {
    const char *kind;
    // The percents of kKinds add up to 100.
    int percent;        // of all lines
    const char *header; // columns and values template of the header insert
    const char *headerRow;
};

// Every kind the period reports read, with its share of the lines.
const KindShare kKinds[] = {
    {"QCKCD", 8, "ID, RQ, CKBM, SH", "(?, ?, ?, 'T')"},
    {"RKD", 30, "ID, RQ, CKBM, SH", "(?, ?, ?, 'T')"},
    {"CKD", 30, "ID, RQ, CKBM, SH", "(?, ?, ?, 'T')"},
    {"DBD", 10, "ID, RQ, DCCKBM, DRCKBM, SH", "(?, ?, ?, ?, 'T')"},
    {"CLD", 5, "ID, RQ, CKBM, SPBM, PH, SL, DJ, JE, SH", "(?, ?, ?, ?, '', ?, ?, ?, 'T')"},
    {"ASS", 5, "ID, RQ, CKBM, SPBM, PH, SL, DJ, JE, SH", "(?, ?, ?, ?, '', ?, ?, ?, 'T')"},
    {"PDD", 12, "ID, RQ, CKBM, SH", "(?, ?, ?, 'T')"},
};

QStringList parentWarehouses()
{
    return {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04")};
}

// Four leaves under each parent, e.g. "01" gives "0101" to "0104": 16 leaves in all.
QStringList leafWarehouses()
{
    QStringList leaves;
    for (const QString &parent : parentWarehouses())
        for (int i = 1; i <= 4; ++i)
            leaves.append(parent + QStringLiteral("0%1").arg(i));
    return leaves;
}

// A quantity, price and amount as the line columns hold them (amount = quantity x price exactly).
struct Goods {
    QString code;
    int quantity;
    QString price;
    QString amount;
};

// Quantity 1 to 49, and price 1.00 to 49.99 held in cents, so the amount is exact. For example 3 ×
// 1234 cents gives price "12.34" and amount "37.02". When signed, about half the quantities are
// negative, and their amounts carry the minus sign.
Goods randomGoods(QRandomGenerator &random, bool signedQuantity)
{
    int quantity = random.bounded(1, 50);
    if (signedQuantity && random.bounded(2) == 0)
        quantity = -quantity;
    const qint64 cents = random.bounded(100, 5000);
    const auto money = [](qint64 c) {
        // −3702 cents give "-", then 37, then "02": "-37.02".
        return QStringLiteral("%1%2.%3")
            .arg(c < 0 ? QStringLiteral("-") : QString())
            .arg(std::abs(c) / 100)
            .arg(std::abs(c) % 100, 2, 10, QLatin1Char('0'));
    };
    return {GeneratedAccountSet::goodsCode(random.bounded(PeriodAccountSet::kGoods)), quantity, money(cents),
            money(cents * quantity)};
}

void writeKind(Database &db, QRandomGenerator &random, const KindShare &share, int lines)
{
    const QString kind = QString::fromLatin1(share.kind);
    const QStringList leaves = leafWarehouses();
    // Opening-stock documents are all dated the first day; every other kind draws a day from the
    // two years.
    const bool opening = kind == u"QCKCD";
    const bool headerGoods = kind == u"CLD" || kind == u"ASS";
    MultiRowStatement headers(db, QStringLiteral("INSERT INTO %1_ZB (%2)").arg(kind, QString::fromLatin1(share.header)),
                              QString::fromLatin1(share.headerRow));
    MultiRowStatement rows(db, QStringLiteral("INSERT INTO %1_MX (ID, XH, SPBM, PH, SL, DJ, JE)").arg(kind),
                           QStringLiteral("(?, ?, ?, '', ?, ?, ?)"));
    // Documents of 20 lines each, the last one shorter: 45 lines give documents of 20, 20 and 5.
    for (int document = 0; document * kLinesPerDocument < lines; ++document) {
        // The kind's code and a seven-digit number, e.g. RKD0000003. Numbering restarts for each
        // kind, so IDs are unique within a kind's tables.
        const QString id = kind + QStringLiteral("%1").arg(document, 7, 10, QLatin1Char('0'));
        const QDate date = opening ? kFirstDay : kFirstDay.addDays(random.bounded(kDays));
        const QString warehouse = leaves[random.bounded(int(leaves.size()))];
        QVariantList header = {id, QVariant(date), warehouse};
        if (kind == u"DBD") {
            QString target;
            // The target is drawn again until it differs from the source. With 16 leaves, this
            // ends.
            do
                target = leaves[random.bounded(int(leaves.size()))];
            while (target == warehouse);
            header.append(target);
        } else if (headerGoods) {
            const Goods goods = randomGoods(random, false);
            header += QVariantList{goods.code, goods.quantity, goods.price, goods.amount};
        }
        headers.add(header);
        const int count = std::min(kLinesPerDocument, lines - document * kLinesPerDocument);
        for (int line = 1; line <= count; ++line) {
            // Only PDD lines may have negative quantities.
            const Goods goods = randomGoods(random, kind == u"PDD");
            rows.add({id, line, goods.code, goods.quantity, goods.price, goods.amount});
        }
    }
    headers.finish();
    rows.finish();
}

} // namespace

namespace PeriodAccountSet {

int lineCount()
{
    bool ok = false;
    const int lines = qEnvironmentVariableIntValue("DEPOTRIX_BENCH_LINES", &ok);
    // Falls back to 1,000,000 when the variable is unset, is not a number, or is zero or less.
    return ok && lines > 0 ? lines : 1'000'000;
}

QString leafWarehouse()
{
    return QStringLiteral("0101");
}

void fill(Database &db, int lines)
{
    createBenchSchema(db);
    QRandomGenerator random(20240601);

    Transaction tx(db);
    {
        MultiRowStatement warehouses(db, QStringLiteral("INSERT INTO BM_CK (BM, MC)"), QStringLiteral("(?, ?)"));
        // Parents first, then leaves, each named with the same word followed by its code.
        for (const QString &code : parentWarehouses() + leafWarehouses())
            warehouses.add({code, QStringLiteral("仓库") + code});
        warehouses.finish();
    }
    {
        MultiRowStatement goods(db, QStringLiteral("INSERT INTO BM_SP (BM, MC, JLDW, CB_FLAG)"),
                                QStringLiteral("(?, ?, ?, 'M')"));
        // The codes come from the same goodsCode as randomGoods uses, so every line's goods
        // exists.
        for (int g = 0; g < kGoods; ++g)
            goods.add({GeneratedAccountSet::goodsCode(g), QStringLiteral("货品%1").arg(g), QStringLiteral("个")});
        goods.finish();
    }
    int written = 0;
    for (const KindShare &share : kKinds) {
        // Each kind takes lines/100 × its percent, and the last kind takes whatever remains.
        // 1,000,000 lines give 880,000 to the first six kinds and 120,000 to PDD. With 1,050
        // lines, lines/100 is 10, so PDD gets 170 rather than its 12%.
        const int kindLines = &share == &kKinds[std::size(kKinds) - 1] ? lines - written : lines / 100 * share.percent;
        writeKind(db, random, share, kindLines);
        written += kindLines;
    }
    tx.commit();
    // The planner statistics a running account set has.
    db.exec(QStringLiteral("ANALYZE"));
}

} // namespace PeriodAccountSet
