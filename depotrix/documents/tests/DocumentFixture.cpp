/*
 * Seeds an account set and the helpers that the document tests share. FlagOnlyAuditor stands in
 * for a poster: it counts calls and flips the header's SH flag, without posting.
 * DocumentTest::prepare fills warehouses, employees, a supplier and goods, then sets up a
 * logged-in operator. The other helpers build sessions over the fixture's database, login, message
 * sink and UI port, seed stock rows in warehouse 01, and read stock and line data back.
 */
#include "depotrix/documents/tests/DocumentFixture.h"

#include "depotrix/documents/repository/DocumentRepository.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <QSqlQuery>

namespace documentstest {

AuditOutcome FlagOnlyAuditor::audit(Database &db, const KindTraits &traits, const QString &number, const LoginState &)
{
    // The counter lets tests check how many audits a session asked for; the only database effect
    // is SH set to 'T' on the header row keyed by the document number.
    ++audits;
    db.execute(QStringLiteral("UPDATE ") + traits.headerTable() + QStringLiteral(" SET SH = 'T' WHERE ID = ?"),
               {number});
    return {true, std::nullopt};
}

AuditOutcome FlagOnlyAuditor::cancelAudit(Database &db, const KindTraits &traits, const QString &number,
                                          const LoginState &)
{
    // Mirrors audit: counts the call and sets SH back to 'F'; both report success with no message.
    ++cancels;
    db.execute(QStringLiteral("UPDATE ") + traits.headerTable() + QStringLiteral(" SET SH = 'F' WHERE ID = ?"),
               {number});
    return {true, std::nullopt};
}

void DocumentTest::prepare()
{
    // Three warehouses are seeded, but the login below grants only 01 and 02, so 03 is available
    // for tests of an unpermitted warehouse.
    const QString ck = QStringLiteral("INSERT INTO BM_CK (BM, MC, CC, QY_FLAG) VALUES (?, ?, 1, 'T')");
    db().exec(ck, {QStringLiteral("01"), QStringLiteral("主仓库")});
    db().exec(ck, {QStringLiteral("02"), QStringLiteral("分仓库")});
    db().exec(ck, {QStringLiteral("03"), QStringLiteral("外仓库")});
    const QString yg = QStringLiteral("INSERT INTO BM_YG (BM, MC, QY_FLAG) VALUES (?, ?, 'T')");
    db().exec(yg, {QStringLiteral("001"), QStringLiteral("张三")});
    db().exec(yg, {QStringLiteral("002"), QStringLiteral("李四")});
    db().exec(QStringLiteral("INSERT INTO BM_WLDW (BM, MC, QY_FLAG) VALUES ('G01', '甲供应商', 'T')"));
    // Every goods row is put in category '01'; the bound values are code, bar code, name, unit,
    // package size (MJSL), price, cost flag, enabled flag and mnemonic.
    const QString sp = QStringLiteral("INSERT INTO BM_SP (BM, TM, MC, JLDW, MJSL, DJ, CB_FLAG, QY_FLAG, JP, LB) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '01')");
    // A001 has a package size of 12 and a price of 2.5, so a quantity of 24 makes 2 packages and
    // an amount of 60.
    db().exec(sp, {QStringLiteral("A001"), QStringLiteral("6901234567892"), QStringLiteral("可乐"),
                   QStringLiteral("瓶"), QStringLiteral("12"), QStringLiteral("2.5"), QStringLiteral("M"),
                   QStringLiteral("T"), QStringLiteral("KL")});
    // B002 is the only goods with cost flag 'A'; all the others use 'M'.
    db().exec(sp, {QStringLiteral("B002"), QStringLiteral("6900000000012"), QStringLiteral("啤酒"),
                   QStringLiteral("瓶"), QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("A"),
                   QStringLiteral("T"), QStringLiteral("PJ")});
    db().exec(sp, {QStringLiteral("1250"), QStringLiteral("6900000001250"), QStringLiteral("螺丝"),
                   QStringLiteral("个"), QStringLiteral("0"), QStringLiteral("0.1"), QStringLiteral("M"),
                   QStringLiteral("T"), QStringLiteral("LS")});
    db().exec(sp, {QStringLiteral("C003"), QStringLiteral("6900000000036"), QStringLiteral("小白菜"),
                   QStringLiteral("斤"), QStringLiteral("0"), QStringLiteral("1.2"), QStringLiteral("M"),
                   QStringLiteral("T"), QStringLiteral("XBC")});
    db().exec(sp, {QStringLiteral("C004"), QStringLiteral("6900000000043"), QStringLiteral("小白兔"),
                   QStringLiteral("只"), QStringLiteral("0"), QStringLiteral("30"), QStringLiteral("M"),
                   QStringLiteral("T"), QStringLiteral("XBT")});
    // D005 is stored with QY_FLAG 'F', the only goods not enabled.
    db().exec(sp, {QStringLiteral("D005"), QStringLiteral("6900000000050"), QStringLiteral("停用品"),
                   QStringLiteral("个"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("M"),
                   QStringLiteral("F"), QStringLiteral("TYP")});

    login.currentLoginName = QStringLiteral("zhang");
    login.currentUserCode = QStringLiteral("001");
    login.currentUserName = QStringLiteral("张三");
    login.accountSetTag = QStringLiteral("10");
    login.serverDate = QDate(2024, 3, 10);
    // The warehouse and document rights are lists of quoted codes, joined by commas.
    login.warehouseRights = QStringLiteral("'01','02'");
    login.defaultWarehouse = QStringLiteral("01");
    login.qtyDecimals = 2;
    QStringList rights;
    // Grants digits 1 to 7 for every document kind, for example 'RKD1' through 'RKD7' for the
    // stock-in, so each right a test does not narrow is held.
    for (const KindTraits &traits : allKindTraits()) {
        for (char digit = '1'; digit <= '7'; ++digit)
            rights << QStringLiteral("'%1%2'").arg(traits.code).arg(QChar::fromLatin1(digit));
    }
    login.docRights = rights.join(u',');
}

void DocumentTest::grantOnly(const QString &docRights)
{
    // Replaces the full list from prepare, so afterwards the session sees only the rights named
    // here.
    login.docRights = docRights;
}

void DocumentTest::addStock(const char *goods, const char *batch, const char *quantity, const char *cost)
{
    // The amount is quantity times cost, rounded to 2 places: "10" at "2.5" stores 25.00 in KCJE.
    const Decimal q = Decimal::fromText(QString::fromLatin1(quantity)),
                  c = Decimal::fromText(QString::fromLatin1(cost));
    db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES ('01', ?, ?, ?, ?, ?)"),
              {QString::fromLatin1(goods), QString::fromLatin1(batch), QVariant::fromValue(q),
               QVariant::fromValue(q.multipliedRounded(c, 2)), QVariant::fromValue(c)});
}

Decimal DocumentTest::stockQuantity(const char *goods, const char *batch)
{
    QSqlQuery q = db().exec(QStringLiteral("SELECT KCSL FROM KC_KCDTB WHERE CKBM = '01' AND SPBM = ? AND PH = ?"),
                            {QString::fromLatin1(goods), QString::fromLatin1(batch)});
    // Quantities are read back at 4 decimals; the sentinel -999 cannot be mistaken for a real
    // stock of zero.
    return q.next() ? toDecimal(q.value(0), 4) : Decimal(-999);
}

QStringList DocumentTest::linesText(DocumentSession &document)
{
    QStringList out;
    CachedDataSet &l = document.lines();
    // Reads the session's in-memory lines, not the stored rows, so unsaved edits show up too.
    for (int r = 0; r < l.rowCount(); ++r)
        out << QStringLiteral("%1 %2 %3x%4=%5")
                   .arg(l.text(r, QStringLiteral("SPBM")), l.text(r, QStringLiteral("PH")),
                        l.decimal(r, QStringLiteral("SL")).toString(), l.decimal(r, QStringLiteral("DJ")).toString(),
                        l.decimal(r, QStringLiteral("JE")).toString());
    return out;
}

std::unique_ptr<DocumentSession> DocumentTest::session(DocumentKind kind, DocumentAuditor *auditor)
{
    // A null auditor gives a session with no poster; each call builds a fresh session over the
    // same login, so login changes a test makes are seen by later sessions.
    return std::make_unique<DocumentSession>(db(), login, messages, ui, kindTraits(kind), auditor);
}

void DocumentTest::fillHeader(DocumentSession &s)
{
    // Sets partner, stock type, warehouse and handler, the four header fields the stock-in checks
    // before a save.
    s.setPartnerCode(QStringLiteral("G01"));
    s.setStockKind(QStringLiteral("01"));
    s.setWarehouse(QStringLiteral("01"));
    s.setHandler(QStringLiteral("001"));
}

void DocumentTest::saveStockIn(DocumentSession &s, const QString &number, int quantity)
{
    // ASSERT_* here ends only this helper, so a caller that must stop on failure needs the test to
    // check the outcome too; the number must not be stored already, or open will not report
    // Created.
    ASSERT_EQ(s.open(number), DocumentSession::OpenOutcome::Created);
    fillHeader(s);
    ASSERT_TRUE(s.lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("A001")));
    ASSERT_TRUE(s.lineEntry().userEdit(0, QStringLiteral("SL"), QString::number(quantity)));
    // BeforeAction is the save kind the session uses ahead of an action; the last message is
    // printed when it fails.
    ASSERT_TRUE(s.save(DocumentSession::SaveKind::BeforeAction)) << messages.lastText().toStdString();
}

int DocumentTest::count(const QString &sql, const QVariantList &params)
{
    // Returns the first column of the first row as an int.
    return db().scalar(sql, params).toInt();
}

} // namespace documentstest
