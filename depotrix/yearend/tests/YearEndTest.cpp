/*
 * Exercises two year-end operations. The carry-forward writes one audited opening-stock document
 * per warehouse for the new year. The clearing empties chosen table groups, the year-end tables or
 * unused disabled goods. Each parameterised test starts from the fixture's stock and checks the
 * written rows, the recorded messages and what must stay untouched, including full rollback on
 * failure. Tests that need a second operator run it in a background child on its own connection
 * and order the two through marker files. The last two tests check the shipped catalogue and the
 * default year on their own.
 */
#include "depotrix/accounts/transfer/TableTransfer.h"
#include "depotrix/accounts/transfer/TransferTableList.h"
#include "depotrix/reports/PeriodStockEngine.h"
#include "depotrix/shell/catalogue/TableCatalogue.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/session/LoginState.h"
#include "depotrix/yearend/AccountSetClearing.h"
#include "depotrix/yearend/tests/YearEndFixture.h"
#include "depotrix/yearend/YearEndCarryForward.h"

#include "common/SqlValues.h"
#include "common/StatementObserver.h"
#include "testsupport/LimitedChild.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class YearEndTest : public YearEndFixture {};

TEST_P(YearEndTest, StockOfEveryWarehouseBecomesAnAuditedOpeningDocumentWithBatchesAndCosting)
{
    // Only the backup question is asked here, because no opening for 2015 exists yet.
    sink.replies = {MsgYes};
    YearEndCarryForward carry(db(), context, kPriceDecimals, sink);
    ASSERT_TRUE(carry.run(QStringLiteral("2014"), verifiedBackup())) << sink.lastText().toStdString();
    EXPECT_EQ(sink.lastText(), QStringLiteral("帐套结转成功！"));

    // Warehouse 02 holds a row with neither quantity nor value, 03 nothing: one document only.
    const QString number = docNumberPrefix(context) + QStringLiteral("0001");
    // The number is the context's prefix followed by 0001. documents() returns the numbers this
    // run wrote.
    ASSERT_EQ(carry.documents(), QStringList{number});
    ASSERT_EQ(column(QStringLiteral("SELECT ID FROM QCKCD_ZB")), QStringList{number});
    QSqlQuery h = db().exec(QStringLiteral("SELECT RQ, CKBM, CKMC, ZDR, ZDRBM, SHR, SH, ZSL, ZJE FROM QCKCD_ZB"));
    ASSERT_TRUE(h.next());
    // The opening is dated 1 January of the year after the given one, at midnight, although the
    // server date is in March.
    EXPECT_EQ(toDateTime(h.value(0)), QDateTime(QDate(2015, 1, 1), QTime(0, 0)));
    EXPECT_EQ(h.value(1).toString(), QStringLiteral("01"));
    EXPECT_EQ(h.value(2).toString(), QStringLiteral("总仓"));
    // The maker, the maker code and the auditor come from the numbering context. SH 'T' shows the
    // document is written already audited.
    EXPECT_EQ(h.value(3).toString(), QStringLiteral("张三"));
    EXPECT_EQ(h.value(4).toString(), QStringLiteral("001"));
    EXPECT_EQ(h.value(5).toString(), QStringLiteral("张三"));
    EXPECT_EQ(h.value(6).toString(), QStringLiteral("T"));
    // Header totals: quantity 2+3+5 = 10 and amount 20+36+0 = 56.
    EXPECT_EQ(toDecimal(h.value(7)), Decimal::fromText(u"10"));
    EXPECT_EQ(toDecimal(h.value(8)), Decimal::fromText(u"56"));

    // The row with a quantity but no value is carried too, and each batch keeps its own line.
    QSqlQuery l = db().exec(
        QStringLiteral("SELECT XH, SPBM, SPTM, SPMC, SX01, PH, SL, DJ, JE, CB FROM QCKCD_MX ORDER BY XH"));
    // Barcode, name and colour are copied from BM_SP and the costing flag from its CB_FLAG. A1's
    // two batches come first, then M1.
    const struct {
        int xh;
        const char *goods, *barcode, *name, *colour, *batch, *quantity, *price, *amount, *costing;
    } expected[] = {{1, "A1", "TA1", "批次货", "红", "P1", "2", "10", "20", "A"},
                    {2, "A1", "TA1", "批次货", "红", "P2", "3", "12", "36", "A"},
                    {3, "M1", "TM1", "均价货", "蓝", "", "5", "0", "0", "M"}};
    for (const auto &e : expected) {
        ASSERT_TRUE(l.next());
        EXPECT_EQ(l.value(0).toInt(), e.xh);
        EXPECT_EQ(l.value(1).toString(), QString::fromUtf8(e.goods));
        EXPECT_EQ(l.value(2).toString(), QString::fromUtf8(e.barcode));
        EXPECT_EQ(l.value(3).toString(), QString::fromUtf8(e.name));
        EXPECT_EQ(l.value(4).toString(), QString::fromUtf8(e.colour));
        EXPECT_EQ(l.value(5).toString(), QString::fromUtf8(e.batch));
        EXPECT_EQ(toDecimal(l.value(6)), Decimal::fromText(QString::fromUtf8(e.quantity)));
        EXPECT_EQ(toDecimal(l.value(7)), Decimal::fromText(QString::fromUtf8(e.price)));
        EXPECT_EQ(toDecimal(l.value(8)), Decimal::fromText(QString::fromUtf8(e.amount)));
        EXPECT_EQ(l.value(9).toString(), QString::fromUtf8(e.costing));
    }
    EXPECT_FALSE(l.next());
    // The stock itself is untouched: the documents do not post.
    EXPECT_EQ(rows(QStringLiteral("KC_KCDTB")), 4);
    // The number written is consumed, so the next QCKCD number ends in 0002.
    EXPECT_EQ(nextDocNumber(db(), context, QStringLiteral("QCKCD")), docNumberPrefix(context) + QStringLiteral("0002"));
}

TEST_P(YearEndTest, SeveralWarehousesGetConsecutiveNumbersAndAFailureRollsBackEveryDocument)
{
    // With a quantity in warehouse 02, both warehouses are carried, which takes two numbers.
    db().exec(QStringLiteral("UPDATE KC_KCDTB SET KCSL = 1 WHERE CKBM = '02'"));
    // A stray line under the number the second warehouse will get makes its lines fail.
    const QString second = docNumberPrefix(context) + QStringLiteral("0002");
    db().exec(QStringLiteral("INSERT INTO QCKCD_MX (ID, XH, SPBM) VALUES (?, 1, 'X')"), {second});
    sink.replies = {MsgYes};
    YearEndCarryForward carry(db(), context, kPriceDecimals, sink);
    // The whole run is undone. Not even warehouse 01's header remains, and QCKCD_MX holds only the
    // stray row.
    EXPECT_FALSE(carry.run(QStringLiteral("2014"), verifiedBackup()));
    EXPECT_TRUE(sink.lastText().startsWith(QStringLiteral("帐套结转失败！原因："))) << sink.lastText().toStdString();
    EXPECT_EQ(rows(QStringLiteral("QCKCD_ZB")), 0);
    EXPECT_EQ(rows(QStringLiteral("QCKCD_MX")), 1);
    // Both numbers stay used.
    EXPECT_EQ(nextDocNumber(db(), context, QStringLiteral("QCKCD")), docNumberPrefix(context) + QStringLiteral("0003"));

    // Without the stray row the same object succeeds. It takes 0003 for 01 and 0004 for 02, in
    // warehouse order, and documents() reports this run only.
    db().exec(QStringLiteral("DELETE FROM QCKCD_MX"));
    sink.replies = {MsgYes};
    ASSERT_TRUE(carry.run(QStringLiteral("2014"), verifiedBackup()));
    const QString prefix = docNumberPrefix(context);
    EXPECT_EQ(carry.documents(), (QStringList{prefix + QStringLiteral("0003"), prefix + QStringLiteral("0004")}));
    EXPECT_EQ(column(QStringLiteral("SELECT CKBM FROM QCKCD_ZB ORDER BY ID")),
              (QStringList{QStringLiteral("01"), QStringLiteral("02")}));
}

TEST_P(YearEndTest, RefusesWithoutYearOrCheckedBackupAndWarnsBeforeASecondCarryForward)
{
    YearEndCarryForward carry(db(), context, kPriceDecimals, sink);
    // The year is checked first, then that a backup path is given, then the file's contents. Each
    // refusal ends the run with its own message.
    EXPECT_FALSE(carry.run(QString(), verifiedBackup()));
    EXPECT_EQ(sink.lastText(), QStringLiteral("请先填写[结转数据所属年度]!"));
    EXPECT_FALSE(carry.run(QStringLiteral("2014"), QString()));
    EXPECT_EQ(sink.lastText(), QStringLiteral("请先完成[第一步：备份帐套]！"));
    const QString notABackup = scratch().folder() + QStringLiteral("/broken.bak");
    QFile file(notABackup);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a backup");
    file.close();
    // A file that exists but is not a backup fails the check.
    EXPECT_FALSE(carry.run(QStringLiteral("2014"), notABackup));
    EXPECT_TRUE(sink.lastText().startsWith(QStringLiteral("备份文件未通过检查，请重新备份！")));
    // "No" to the backup question leaves everything as it was.
    const QString backup = verifiedBackup();
    // No replies are queued, so the backup question gets no yes. Clearing the messages first shows
    // the question was the last thing said.
    sink.messages.clear();
    EXPECT_FALSE(carry.run(QStringLiteral("2014"), backup));
    EXPECT_EQ(sink.lastText(), QStringLiteral("为确保数据安全，在结转前应先备份[2014]年帐套，您确信已经备份了吗？"));
    EXPECT_EQ(rows(QStringLiteral("QCKCD_ZB")), 0);

    sink.replies = {MsgYes};
    ASSERT_TRUE(carry.run(QStringLiteral("2014"), backup));
    // Yes to the backup question and No to the warning that the 2015-01-01 opening exists, so one
    // header remains.
    sink.replies = {MsgYes, MsgNo};
    EXPECT_FALSE(carry.run(QStringLiteral("2014"), backup));
    EXPECT_EQ(sink.lastText(), QStringLiteral("[2015-01-01]的期初库存单已经存在，再次结转会重复生成，继续吗？"));
    EXPECT_EQ(rows(QStringLiteral("QCKCD_ZB")), 1);
}

TEST_P(YearEndTest, ClearingTheYearEmptiesYearEndTablesAndOlderOpeningDocumentsOnly)
{
    // OLD lies one second before 2015 and NEW on its first instant, so the cut-off for older
    // opening documents is exactly 2015-01-01 00:00.
    db().exec(QStringLiteral("INSERT INTO QCKCD_ZB (ID, RQ, CKBM) VALUES ('OLD', ?, '01'), ('NEW', ?, '01')"),
              {QDateTime(QDate(2014, 12, 31), QTime(23, 59, 59)), QDateTime(QDate(2015, 1, 1), QTime(0, 0))});
    db().exec(QStringLiteral("INSERT INTO QCKCD_MX (ID, XH, SPBM) VALUES ('OLD', 1, 'A1'), ('NEW', 1, 'A1')"));
    db().exec(QStringLiteral("INSERT INTO RKD_ZB (ID, RQ, CKBM) VALUES ('R1', ?, '01')"),
              {QDateTime(QDate(2014, 5, 1), QTime(0, 0))});

    AccountSetClearing clearing(db(), admin, sink);
    sink.replies = {MsgYes};
    // The single yes answers the confirmation that the carry-forward succeeded.
    ASSERT_TRUE(clearing.clearYear(QStringLiteral("2014"))) << sink.lastText().toStdString();
    EXPECT_EQ(sink.messages.first().text,
              QStringLiteral("为确保数据安全，在清理2014年数据前，请您确认已经结转成功，继续吗？"));
    EXPECT_EQ(sink.lastText(), QStringLiteral("帐套清理成功！"));
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM QCKCD_ZB")), QStringList{QStringLiteral("NEW")});
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM QCKCD_MX")), QStringList{QStringLiteral("NEW")});
    // Every table the shipped catalogue flags yearEnd must end empty, while stock and goods keep
    // their rows.
    for (const CatalogueTable &table : TableCatalogue::shipped().tablesInUse()) {
        if (table.yearEnd) {
            EXPECT_EQ(rows(table.name), 0) << table.name.toStdString();
        }
    }
    EXPECT_EQ(rows(QStringLiteral("KC_KCDTB")), 4);
    EXPECT_EQ(rows(QStringLiteral("BM_SP")), 3);
}

TEST_P(YearEndTest, ClearingNeedsTheDataClearingRight)
{
    // A login with no rights set at all.
    LoginState clerk;
    clerk.currentLoginName = QStringLiteral("li");
    clerk.currentUserCode = QStringLiteral("002");
    AccountSetClearing clearing(db(), clerk, sink);
    // All three operations refuse before asking anything. So exactly three messages are recorded
    // and no table changes.
    EXPECT_FALSE(clearing.clearTables({QStringLiteral("KC_KCDTB")}));
    EXPECT_FALSE(clearing.clearYear(QStringLiteral("2014")));
    EXPECT_FALSE(clearing.removeUnusedDisabledGoods());
    ASSERT_EQ(sink.messages.size(), 3);
    for (const Message &m : sink.messages)
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("对不起，您没有[数据清理权]！"))) << m.text.toStdString();
    EXPECT_EQ(rows(QStringLiteral("KC_KCDTB")), 4);
    EXPECT_EQ(rows(QStringLiteral("BM_SP")), 3);
}

TEST_P(YearEndTest, ClearingByGroupsLeavesTheOtherGroupsIntact)
{
    AccountSetClearing clearing(db(), admin, sink);
    CachedDataSet list;
    // Each row carries TableName, an IsType group code and an IsExecute tick. Group 5 tables never
    // appear.
    clearing.loadClearableTables(list);
    ASSERT_GT(list.rowCount(), 10);
    for (int row = 0; row < list.rowCount(); ++row) {
        EXPECT_NE(list.text(row, QStringLiteral("IsType")).trimmed(), QStringLiteral("5"));
        // Each table can be ticked on its own in the grid.
        EXPECT_TRUE(list.flags(list.index(row, list.fieldIndex(QStringLiteral("IsExecute"))))
                    & Qt::ItemIsUserCheckable);
    }
    // Ticking group 3 must tick that group's rows and no others, and the loop below checks both
    // directions.
    TransferTableList::tickGroup(list, QStringLiteral("3"), true);
    const QStringList tables = TransferTableList::ticked(list);
    for (int row = 0; row < list.rowCount(); ++row)
        EXPECT_EQ(tables.contains(list.text(row, QStringLiteral("TableName"))),
                  list.text(row, QStringLiteral("IsType")).trimmed() == QStringLiteral("3"));
    QList<int> positions;
    sink.replies = {MsgYes};
    // The progress callback is called once for each cleared table.
    ASSERT_TRUE(clearing.clearTables(tables, [&](int position) { positions << position; }));
    EXPECT_EQ(positions.size(), tables.size());
    EXPECT_EQ(sink.lastText(), QStringLiteral("帐套数据清理成功！"));
    // Stock is emptied, while goods and warehouses keep their rows.
    EXPECT_EQ(rows(QStringLiteral("KC_KCDTB")), 0);
    EXPECT_EQ(rows(QStringLiteral("BM_SP")), 3);
    EXPECT_EQ(rows(QStringLiteral("BM_CK")), 3);
}

TEST_P(YearEndTest, EveryGroupClearsTheTablesOfTheAccountSetAndSaysSo)
{
    AccountSetClearing clearing(db(), admin, sink);
    // Groups 1, 2, 3 and 8 are cleared one after another on the same database. Each pass adds, and
    // later removes, its own warehouse 09 and opening header Q9.
    for (const QString &group : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("8")}) {
        SCOPED_TRACE(group.toStdString());
        CachedDataSet list;
        clearing.loadClearableTables(list);
        // Only tables the account set was created with are offered.
        for (int row = 0; row < list.rowCount(); ++row)
            EXPECT_TRUE(db().tableExists(list.text(row, QStringLiteral("TableName"))))
                << list.text(row, QStringLiteral("TableName")).toStdString();
        TransferTableList::tickGroup(list, group, true);
        const QStringList tables = TransferTableList::ticked(list);
        ASSERT_FALSE(tables.isEmpty());
        // These two rows show which group owns BM_CK (group 1) and which owns QCKCD_ZB (group 8).
        db().exec(QStringLiteral("INSERT INTO BM_CK (BM, MC) VALUES ('09', '新仓')"));
        db().exec(QStringLiteral("INSERT INTO QCKCD_ZB (ID, CKBM) VALUES ('Q9', '09')"));
        const int warehouses = rows(QStringLiteral("BM_CK"));
        sink.replies = {MsgYes};
        EXPECT_TRUE(clearing.clearTables(tables)) << sink.lastText().toStdString();
        EXPECT_EQ(sink.lastText(), QStringLiteral("帐套数据清理成功！"));
        for (const QString &table : tables)
            if (db().tableExists(table)) {
                EXPECT_EQ(rows(table), 0) << table.toStdString();
            }
        // Warehouses are basic data, opening documents opening data.
        EXPECT_EQ(rows(QStringLiteral("BM_CK")), group == u"1" ? 0 : warehouses);
        EXPECT_EQ(rows(QStringLiteral("QCKCD_ZB")), group == u"8" ? 0 : 1);
        db().exec(QStringLiteral("DELETE FROM BM_CK WHERE BM = '09'"));
        // QCKCD_ZB is emptied outright so the next pass starts with no opening header.
        db().exec(QStringLiteral("DELETE FROM QCKCD_ZB"));
    }

    // An older account set that lacks a table of the catalogue clears the others.
    db().exec(QStringLiteral("DROP TABLE PDD_FB"));
    // A stock row is added back so that the emptying of KC_KCDTB can be seen.
    db().exec(
        QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES ('01', 'M1', '', 1, 1, 1)"));
    sink.replies = {MsgYes};
    // PDD_FB no longer exists, yet the run succeeds and still empties KC_KCDTB.
    EXPECT_TRUE(clearing.clearTables({QStringLiteral("PDD_FB"), QStringLiteral("KC_KCDTB")}))
        << sink.lastText().toStdString();
    EXPECT_EQ(rows(QStringLiteral("KC_KCDTB")), 0);
}

TEST_P(YearEndTest, AFailingTableLeavesEveryTableAsItWas)
{
    db().exec(QStringLiteral("INSERT INTO QCKCD_ZB (ID, CKBM) VALUES ('Q1', '01')"));
    AccountSetClearing clearing(db(), admin, sink);
    // The unknown name sits between two real tables, so KC_KCDTB is already emptied when it fails.
    // The counts below show that deletion undone as well.
    const QStringList tables = {QStringLiteral("KC_KCDTB"), QStringLiteral("NO_SUCH_TABLE"),
                                QStringLiteral("QCKCD_ZB")};
    sink.replies = {MsgYes};
    EXPECT_FALSE(clearing.clearTables(tables));
    EXPECT_TRUE(sink.lastText().startsWith(QStringLiteral("帐套数据清理失败！原因：")))
        << sink.lastText().toStdString();
    EXPECT_EQ(rows(QStringLiteral("KC_KCDTB")), 4);
    EXPECT_EQ(rows(QStringLiteral("QCKCD_ZB")), 1);
}

TEST_P(YearEndTest, OnlyDisabledGoodsThatNothingUsesAreRemovedWithTheirLabelsAndPictures)
{
    // Only D2's stock row is added back below, so stock marks D2 alone as used.
    db().exec(QStringLiteral("DELETE FROM KC_KCDTB"));
    // D1 to D7 are all disabled. All but D5 are then named in a table that counts as use.
    for (const char *code : {"D1", "D2", "D3", "D4", "D5", "D6", "D7"})
        db().exec(QStringLiteral("INSERT INTO BM_SP (BM, MC, QY_FLAG) VALUES (?, '停用', 'F')"),
                  {QString::fromUtf8(code)});
    db().exec(QStringLiteral("INSERT INTO RKD_MX (ID, XH, SPBM) VALUES ('R1', 1, 'D1')"));
    db().exec(QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH) VALUES ('01', 'D2', '')"));
    // D3 is named as ASS_SPBM in SP_ASS and D4 as SPBM in SP_SPLIT, and both count as in use.
    db().exec(QStringLiteral("INSERT INTO SP_ASS (SPBM, ASS_SPBM) VALUES ('A1', 'D3')"));
    db().exec(QStringLiteral("INSERT INTO SP_SPLIT (SPBM, SPLIT_SPBM) VALUES ('D4', 'M1')"));
    // A split's source and an assembly's product are named by the document header alone.
    db().exec(QStringLiteral("INSERT INTO CLD_ZB (ID, SPBM) VALUES ('C1', 'D6')"));
    db().exec(QStringLiteral("INSERT INTO ASS_ZB (ID, SPBM) VALUES ('Z1', 'D7')"));
    // On the goods' own label list and picture only: not in use.
    db().exec(QStringLiteral("INSERT INTO SP_BQDY (ID, XH, SPBM) VALUES ('L1', 1, 'D5')"));
    db().exec(QStringLiteral("INSERT INTO SP_PIC (SPBM) VALUES ('D5')"));
    // What is in use is the program's to know: a half-made set's catalogue copy is empty.
    db().exec(QStringLiteral("DELETE FROM GG_TB_MX"));

    AccountSetClearing clearing(db(), admin, sink);
    sink.replies = {MsgYes};
    // Removed are D5 and the fixture's M2, both disabled and used nowhere. A1 and M1 are enabled
    // and stay.
    ASSERT_TRUE(clearing.removeUnusedDisabledGoods()) << sink.lastText().toStdString();
    EXPECT_EQ(sink.lastText(), QStringLiteral("删除成功！"));
    EXPECT_EQ(column(QStringLiteral("SELECT BM FROM BM_SP ORDER BY BM")),
              (QStringList{QStringLiteral("A1"), QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("D3"),
                           QStringLiteral("D4"), QStringLiteral("D6"), QStringLiteral("D7"), QStringLiteral("M1")}));
    // D5's label and picture rows are deleted with it.
    EXPECT_EQ(rows(QStringLiteral("SP_BQDY")), 0);
    EXPECT_EQ(rows(QStringLiteral("SP_PIC")), 0);
}

// Operator B enables disabled goods and puts them on a stock-in, committing a moment later, while the
// administrator removes the unused disabled goods: the removal waits for B and keeps the goods.
TEST_P(YearEndTest, GoodsAnotherOperatorPutsOnADocumentMeanwhileAreNotRemoved)
{
    for (const char *code : {"D01", "D02"})
        db().exec(QStringLiteral("INSERT INTO BM_SP (BM, MC, QY_FLAG) VALUES (?, '停用', 'F')"),
                  {QString::fromLatin1(code)});
    const QString begun = scratch().folder() + QStringLiteral("/begun");
    // Operator B works in one transaction on its own connection. It enables D01, puts it on a
    // stock-in and writes the begun marker. It then keeps the transaction open for 500 ms before
    // committing.
    testsupport::BackgroundChild operatorB(qint64(1) << 30, [&] {
        auto other = scratch().openAnother();
        Transaction save(*other);
        other->exec(QStringLiteral("UPDATE BM_SP SET QY_FLAG = 'T' WHERE BM = 'D01'"));
        other->exec(QStringLiteral("INSERT INTO RKD_MX (ID, XH, SPBM) VALUES ('R1', 1, 'D01')"));
        testsupport::touch(begun);
        QThread::msleep(500);
        save.commit();
        return QStringLiteral("saved");
    });
    // The removal starts only once B's changes exist, still uncommitted.
    ASSERT_TRUE(testsupport::waitForFile(begun, 10000));
    sink.replies = {MsgYes};
    EXPECT_TRUE(AccountSetClearing(db(), admin, sink).removeUnusedDisabledGoods()) << sink.lastText().toStdString();
    const testsupport::ChildOutcome outcome = operatorB.wait();
    ASSERT_TRUE(outcome.finished) << outcome.failure.toStdString();
    EXPECT_EQ(outcome.text, QStringLiteral("saved"));
    EXPECT_EQ(sink.lastText(), QStringLiteral("删除成功！"));
    // D01 is kept, and D02, which B left alone, is removed.
    EXPECT_EQ(column(QStringLiteral("SELECT BM FROM BM_SP WHERE BM LIKE 'D%' ORDER BY BM")),
              QStringList{QStringLiteral("D01")});
}

// Two operators carry the same year forward, the second looking for an earlier carry-forward while the
// first has looked and not yet written: the opening is written once and the second is told why.
TEST_P(YearEndTest, TwoCarryForwardsAtOnceWriteTheOpeningOnce)
{
    // One backup serves both runs.
    const QString backup = verifiedBackup();
    const QString go = scratch().folder() + QStringLiteral("/go");
    const QString looked = scratch().folder() + QStringLiteral("/looked");
    // The second operator waits for the go marker, then runs a full carry-forward on another
    // connection and returns its last message.
    testsupport::BackgroundChild second(qint64(1) << 30, [&] {
        testsupport::waitForFile(go, 10000);
        auto other = scratch().openAnother();
        // Its look is done once it marks the work busy.
        struct Operator : RecordingMessageSink {
            QString looked;
            // Only the busy signal writes the looked marker; clearing busy does nothing.
            void setBusy(bool busy) override
            {
                if (busy)
                    testsupport::touch(looked);
            }
        } messages;
        messages.looked = looked;
        // Asked whether to carry forward again, it would have looked after the first had written.
        messages.replies = {MsgYes, MsgNo};
        YearEndCarryForward(*other, context, kPriceDecimals, messages).run(QStringLiteral("2014"), backup);
        return messages.lastText();
    });
    // The first reads the stock to carry: the second begins now and looks.
    bool met = false, secondLooked = false;
    // Fires once, on the first statement that reads KC_KCDTB. It releases the second operator and
    // waits until that one has looked. It then pauses 300 ms before the first run goes on to
    // write.
    observeStatements([&](const QString &sql, const QVariantList &) {
        if (met || !sql.contains(QLatin1String("FROM KC_KCDTB")))
            return;
        met = true;
        testsupport::touch(go);
        secondLooked = testsupport::waitForFile(looked, 10000);
        QThread::msleep(300);
    });
    sink.replies = {MsgYes};
    const bool carried = YearEndCarryForward(db(), context, kPriceDecimals, sink).run(QStringLiteral("2014"), backup);
    // An empty observer stops the hook for the statements that follow.
    observeStatements({});
    ASSERT_TRUE(met);
    EXPECT_TRUE(secondLooked) << "the second looked while the first was between its look and its write";
    EXPECT_TRUE(carried) << sink.lastText().toStdString();
    const testsupport::ChildOutcome outcome = second.wait();
    ASSERT_TRUE(outcome.finished) << outcome.failure.toStdString();
    // The second found no opening when it looked and was refused when it came to write. Its No
    // reply for the repeat warning is never needed.
    EXPECT_EQ(outcome.text, QStringLiteral("[2015-01-01]的期初库存单刚由其他操作员生成，本次结转没有写入任何数据，"
                                           "请查看期初库存单后再决定是否结转！"));
    // One header with the three lines of warehouse 01, as after a single run.
    EXPECT_EQ(rows(QStringLiteral("QCKCD_ZB")), 1);
    EXPECT_EQ(rows(QStringLiteral("QCKCD_MX")), 3);
}

// Stock of goods no longer in the goods list is never carried away silently: the carry-forward refuses,
// naming the goods, and writes nothing.
TEST_P(YearEndTest, StockOfGoodsMissingFromTheGoodsListRefusesTheCarryForward)
{
    // Stock of GONE, which BM_SP lacks: quantity 2 and value 20 in warehouse 02. The message names
    // the warehouse, the goods and these figures.
    db().exec(
        QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE, CBJJ) VALUES ('02', 'GONE', '', 2, 20, 10)"));
    sink.replies = {MsgYes};
    EXPECT_FALSE(
        YearEndCarryForward(db(), context, kPriceDecimals, sink).run(QStringLiteral("2014"), verifiedBackup()));
    EXPECT_EQ(sink.lastText(),
              QStringLiteral("帐套结转失败！原因：仓库[02]中货品[GONE]的库存（数量2，金额20）没有货品资料，"
                             "不能结转！请先在货品资料中恢复该货品。"));
    EXPECT_EQ(rows(QStringLiteral("QCKCD_ZB")), 0);
    EXPECT_EQ(rows(QStringLiteral("QCKCD_MX")), 0);
}

// January's documents are entered before the old year is closed: the carry-forward opens the new year
// with the stock of 31 December, and the clearing keeps them (the draft too) with their lines.
TEST_P(YearEndTest, TheNewYearsDocumentsEnteredBeforeTheYearEndStayTheNewYears)
{
    using K = DocumentKind;
    // The old year's last receipt.
    save({K::StockIn, "R14", "2014-12-30", "01", {}, {}, {{"M1", "", "5", "50", "M"}}});
    // January: a receipt with a new batch, a transfer that empties batch P1 of warehouse 01 (its row
    // removed afterwards, as the stock report's clean-up does), a stocktake loss and a draft issue.
    save({K::StockIn, "R15", "2015-01-03", "01", {}, {}, {{"M1", "", "10", "100", "M"}, {"A1", "P3", "4", "40", "A"}}});
    // Moves A1 batch P1, 2 pieces worth 20, from 01 to 02, which empties that batch in 01.
    save({K::Transfer, "T15", "2015-01-04", "01", "02", {}, {{"A1", "P1", "2", "20", "A"}}});
    // execute() returns the number of deleted rows. Exactly the emptied P1 row goes, yet the
    // opening below still lists P1 at 2 and 20.
    ASSERT_EQ(db().execute(QStringLiteral("DELETE FROM KC_KCDTB WHERE CKBM = '01' AND SPBM = 'A1' AND PH = 'P1' "
                                          "AND KCSL = 0 AND KCJE = 0")),
              1);
    // A stocktake loss of one M1 worth 7.50.
    save({K::Stocktake, "P15", "2015-01-06", "01", {}, {}, {{"M1", "", "-1", "-7.50", "M"}}});
    // Saved but not audited, so it plays no part in the stock.
    save({K::StockOut, "C15", "2015-01-05", "01", {}, {}, {{"M1", "", "3", "22.50", "M"}}, false});

    sink.replies = {MsgYes};
    YearEndCarryForward carry(db(), context, kPriceDecimals, sink);
    ASSERT_TRUE(carry.run(QStringLiteral("2014"), verifiedBackup())) << sink.lastText().toStdString();
    // Warehouse 02 held nothing on 31 December; 01 its rows of that day, the emptied batch included.
    EXPECT_EQ(column(QStringLiteral("SELECT CKBM FROM QCKCD_ZB")), QStringList{QStringLiteral("01")});
    QSqlQuery lines = db().exec(QStringLiteral("SELECT SPBM, PH, SL, DJ, JE FROM QCKCD_MX ORDER BY XH"));
    const struct {
        const char *goods, *batch, *quantity, *price, *amount;
    } opening[] = {{"A1", "P1", "2", "10", "20"}, {"A1", "P2", "3", "12", "36"}, {"M1", "", "10", "5", "50"}};
    for (const auto &o : opening) {
        ASSERT_TRUE(lines.next()) << o.goods << o.batch;
        EXPECT_EQ(lines.value(0).toString() + u'|' + lines.value(1).toString(),
                  QLatin1String(o.goods) + u'|' + QLatin1String(o.batch));
        EXPECT_EQ(toDecimal(lines.value(2)), Decimal::fromText(QString::fromLatin1(o.quantity))) << o.goods << o.batch;
        EXPECT_EQ(toDecimal(lines.value(3)), Decimal::fromText(QString::fromLatin1(o.price))) << o.goods << o.batch;
        EXPECT_EQ(toDecimal(lines.value(4)), Decimal::fromText(QString::fromLatin1(o.amount))) << o.goods << o.batch;
    }
    EXPECT_FALSE(lines.next());
    // Header amount 20 + 36 + 50 = 106.
    EXPECT_EQ(toDecimal(db().scalar(QStringLiteral("SELECT ZJE FROM QCKCD_ZB"))), Decimal::fromText(u"106"));

    sink.replies = {MsgYes};
    AccountSetClearing clearing(db(), admin, sink);
    ASSERT_TRUE(clearing.clearYear(QStringLiteral("2014"))) << sink.lastText().toStdString();
    // Every 2015 document survives with its lines. RKD_MX holds R15's two lines, hence R15|R15.
    const struct {
        const char *table;
        const char *kept;
    } documents[] = {{"RKD_ZB", "R15"}, {"RKD_MX", "R15|R15"}, {"DBD_ZB", "T15"}, {"DBD_MX", "T15"},
                     {"PDD_ZB", "P15"}, {"PDD_MX", "P15"},     {"CKD_ZB", "C15"}, {"CKD_MX", "C15"}};
    for (const auto &d : documents)
        EXPECT_EQ(column(QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(QLatin1String(d.table))).join(u'|'),
                  QLatin1String(d.kept))
            << d.table;
    EXPECT_EQ(rows(QStringLiteral("QCKCD_ZB")), 1);
}

// Every report of the new year reads as it did before the year end: the opening of 1 January is the
// stock the old year left, January's movements count once, and every kind of document takes part.
TEST_P(YearEndTest, TheNewYearsReportsReadTheSameAfterTheYearEnd)
{
    db().exec(QStringLiteral("DELETE FROM KC_KCDTB")); // the stock comes from the documents alone
    // L1 has costing flag 'N' and appears only as an extra input of the assemblies.
    db().exec(QStringLiteral("INSERT INTO BM_SP (BM, MC, CB_FLAG, QY_FLAG) VALUES ('L1', '工时', 'N', 'T')"));
    using K = DocumentKind;
    // 2014 has the opening and one document of each other kind, all in 01, with the transfer going
    // to 02. January's documents use both warehouses and end with the unaudited C15.
    const QList<Document> documents = {
        {K::OpeningStock,
         "Q14",
         "2014-01-01",
         "01",
         {},
         {},
         {{"M1", "", "10", "100", "M"}, {"A1", "P1", "5", "50", "A"}}},
        {K::StockIn, "R14", "2014-03-01", "01", {}, {}, {{"M1", "", "10", "120", "M"}, {"A1", "P2", "4", "48", "A"}}},
        {K::StockOut, "C14", "2014-04-01", "01", {}, {}, {{"M1", "", "3", "33", "M"}}},
        {K::Transfer, "T14", "2014-05-01", "01", "02", {}, {{"M1", "", "2", "22", "M"}}},
        {K::Split, "S14", "2014-06-01", "01", {}, Line{"A1", "P1", "1", "10", "A"}, {{"M1", "", "2", "10", "M"}}},
        {K::Assembly,
         "Z14",
         "2014-07-01",
         "01",
         {},
         Line{"M1", "", "1", "21", "M"},
         {{"A1", "P2", "1", "12", "A"}, {"L1", "", "1", "9", "N"}}},
        {K::Stocktake, "P14", "2014-12-01", "01", {}, {}, {{"M1", "", "-1", "-11", "M"}, {"A1", "P2", "1", "12", "A"}}},
        {K::StockIn, "R15", "2015-01-03", "01", {}, {}, {{"M1", "", "100", "1000", "M"}, {"A1", "P3", "4", "40", "A"}}},
        {K::Transfer, "T15", "2015-01-04", "01", "02", {}, {{"A1", "P1", "4", "40", "A"}}},
        {K::Split, "S15", "2015-01-05", "02", {}, Line{"M1", "", "1", "11", "M"}, {{"A1", "P9", "2", "11", "A"}}},
        {K::Assembly,
         "Z15",
         "2015-01-06",
         "01",
         {},
         Line{"A1", "P4", "1", "30", "A"},
         {{"M1", "", "2", "20", "M"}, {"L1", "", "1", "5", "N"}}},
        {K::Stocktake, "P15", "2015-01-07", "02", {}, {}, {{"M1", "", "-1", "-11", "M"}}},
        {K::StockOut, "C15", "2015-01-08", "01", {}, {}, {{"M1", "", "3", "30", "M"}}, false},
    };
    for (const Document &document : documents)
        save(document);

    // Per goods: the opening, every movement column and the closing, quantities and amounts.
    const auto january = [&](const QString &warehouse) {
        QStringList goods;
        const auto both = [](std::optional<Decimal> quantity, std::optional<Decimal> amount) {
            return quantity.value_or(Decimal()).toString() + u'/' + amount.value_or(Decimal()).toString();
        };
        EXPECT_TRUE(PeriodStockEngine(db(), admin)
                        .compute({QDate(2015, 1, 1), QDate(2015, 1, 31), warehouse}, PeriodDetail::ByMovement,
                                 PeriodValues::QuantitiesAndAmounts, [&](const GoodsPeriodStock &stock) {
                                     QStringList row{stock.code, both(stock.openingQuantity(), stock.openingAmount())};
                                     for (int m = 0; m < kStockMovementCount; ++m)
                                         row << both(stock.movementQuantity(StockMovement(m)),
                                                     stock.movementAmount(StockMovement(m)));
                                     row << both(stock.closingQuantity(), stock.closingAmount());
                                     goods << row.join(u' ');
                                 }));
        goods.sort();
        return goods;
    };
    // The report over allCode(), then over each warehouse alone.
    const QStringList warehouses = {allCode(), QStringLiteral("01"), QStringLiteral("02")};
    QList<QStringList> before;
    for (const QString &warehouse : warehouses)
        before << january(warehouse);
    // The all-warehouses report has two goods rows, so the comparison below is not made on empty
    // lists.
    ASSERT_EQ(before.first().size(), 2);

    sink.replies = {MsgYes};
    ASSERT_TRUE(YearEndCarryForward(db(), context, kPriceDecimals, sink).run(QStringLiteral("2014"), verifiedBackup()))
        << sink.lastText().toStdString();
    sink.replies = {MsgYes};
    ASSERT_TRUE(AccountSetClearing(db(), admin, sink).clearYear(QStringLiteral("2014")))
        << sink.lastText().toStdString();
    // Of the two receipt headers, one is left.
    EXPECT_EQ(rows(QStringLiteral("RKD_ZB")), 1);
    // Each report after the year end must equal its own report from before.
    for (qsizetype i = 0; i < warehouses.size(); ++i)
        EXPECT_EQ(january(warehouses[i]), before[i]) << warehouses[i].toStdString();
}

// A clerk who may import and clear: the catalogue copy is the administrator's to import, and whatever
// the copy says, clearing never offers or empties the settings, the rights or the employees.
TEST_P(YearEndTest, TheCatalogueCopyDecidesNothingAboutClearing)
{
    // An enabled employee with login li and code 101, matching the clerk below.
    db().exec(QStringLiteral("INSERT INTO BM_YG (BM, MC, DLMC, MM, QY_FLAG) VALUES ('101', '李四', 'li', 'x', 'T')"));
    LoginState clerk;
    clerk.currentLoginName = QStringLiteral("li");
    clerk.currentUserCode = QStringLiteral("101");
    // otherRights holds quoted right codes separated by commas.
    clerk.otherRights = QStringLiteral("'SJIN','SJQL'");
    const QString folder = scratch().folder();
    for (const QString &table : {QStringLiteral("GG_TB_ZB"), QStringLiteral("GG_TB_MX")}) {
        // Exports each catalogue table, then tries to import it back with Replace. The import is
        // refused for this clerk, with a message naming the table.
        TableTransfer::exportTable(db(), table, folder, TableFileKind::Sqlite);
        TableTransfer::Request request;
        request.tables = {table};
        request.folder = folder;
        request.operation = TableTransfer::Operation::Replace;
        request.kind = TableFileKind::Sqlite;
        sink.messages.clear();
        sink.replies = {MsgYes};
        EXPECT_FALSE(TableTransfer::run(db(), clerk, sink, request));
        EXPECT_TRUE(sink.lastText().startsWith(QStringLiteral("只有管理员能导入表[") + table + u']'))
            << sink.lastText().toStdString();
    }

    const auto offered = [&] {
        CachedDataSet list;
        AccountSetClearing(db(), clerk, sink).loadClearableTables(list);
        QStringList tables;
        for (int row = 0; row < list.rowCount(); ++row)
            tables << list.text(row, QStringLiteral("TableName")) + u'|' + list.text(row, QStringLiteral("IsType"));
        return tables;
    };
    const QStringList before = offered();
    // Each of these tables is offered exactly when its group in the shipped catalogue is not 5.
    for (const char *table : {"GG_XTBL", "GG_QX", "GG_TB_ZB", "BM_YG", "BM_QXZ"}) {
        const bool neverCleared = TableCatalogue::shipped().table(QLatin1String(table))->group == u"5";
        EXPECT_EQ(before.filter(QRegularExpression(QStringLiteral("^%1\\|").arg(QLatin1String(table)))).isEmpty(),
                  neverCleared)
            << table;
    }
    // What an administrator's import of an edited copy leaves: the settings and rights as basic data,
    // the employees, groups and settings emptied at year end.
    db().exec(QStringLiteral("UPDATE GG_TB_ZB SET IsType = '1' WHERE TableName IN ('GG_XTBL', 'GG_QX', 'GG_TB_ZB')"));
    db().exec(QStringLiteral("UPDATE GG_TB_ZB SET IsEnd = 'T' WHERE TableName IN ('BM_YG', 'BM_QXZ', 'GG_XTBL')"));
    // In the copy, KC_KCDTB now sits in group 5, which would hide it if the copy were read.
    db().exec(QStringLiteral("UPDATE GG_TB_ZB SET IsType = '5' WHERE TableName = 'KC_KCDTB'"));
    // The offered list is unchanged, so it does not follow GG_TB_ZB.
    EXPECT_EQ(offered(), before);

    AccountSetClearing clearing(db(), clerk, sink);
    const int employees = rows(QStringLiteral("BM_YG"));
    sink.replies = {MsgYes};
    // A request naming GG_XTBL is refused as a whole, so KC_KCDTB, listed first, keeps its four
    // rows.
    EXPECT_FALSE(clearing.clearTables({QStringLiteral("KC_KCDTB"), QStringLiteral("GG_XTBL")}));
    EXPECT_EQ(sink.lastText(), QStringLiteral("帐套数据清理失败！原因：数据表[GG_XTBL]不能清理！"));
    EXPECT_EQ(rows(QStringLiteral("GG_XTBL")), 1);
    EXPECT_EQ(rows(QStringLiteral("KC_KCDTB")), 4);
    sink.replies = {MsgYes};
    // clearYear keeps the settings and the employees, although the copy marks BM_YG and GG_XTBL
    // IsEnd 'T'.
    ASSERT_TRUE(clearing.clearYear(QStringLiteral("2014"))) << sink.lastText().toStdString();
    EXPECT_EQ(rows(QStringLiteral("GG_XTBL")), 1);
    EXPECT_EQ(rows(QStringLiteral("BM_YG")), employees);
}

// Instantiates the parameterised YearEndTest; the TEST_P bodies above run only through it.
INSTANTIATE_ON_BOTH_ENGINES(YearEndTest);

// Year-end clearing empties the tables marked for it after the carry-forward wrote the new year's
// opening stock: neither those documents nor the stock they repeat may be among them.
TEST(YearEndCatalogueTest, TheCarryForwardOutputAndTheStockAreNeverEmptiedAtYearEnd)
{
    for (const char *name : {"QCKCD_ZB", "QCKCD_MX", "KC_KCDTB"}) {
        // table() is checked for null first, because the flag below is read through the pointer it
        // returns.
        const CatalogueTable *table = TableCatalogue::shipped().table(QString::fromLatin1(name));
        ASSERT_NE(table, nullptr) << name;
        EXPECT_FALSE(table->yearEnd) << name;
    }
}

TEST(YearEndCatalogueTest, TheYearOfferedIsTheOneBeforeTheServerYear)
{
    // A date in early January 2015 gives 2014, the year just closed.
    EXPECT_EQ(YearEndCarryForward::defaultYear(QDate(2015, 1, 3)), 2014);
}

} // namespace
