/*
 * Tests the stock-in document's life in a session, run once per database engine. The tests cover
 * whether open creates, opens or refuses a number, depending on the stored header and on the See
 * and Add rights; the defaults of a new document; and the order of the header checks. Further
 * tests cover saving, reopening and rollback on a failed save; number allocation; audit and
 * cancel; and the rechecks against rows another client changed. The last ones cover the close
 * question and which commands are enabled in each state. Audits use FlagOnlyAuditor or the real
 * poster from documentAuditorOf, and a second connection from scratch() plays the other client.
 */
#include "depotrix/documents/extensions/KindPostingExtensions.h"
#include "depotrix/documents/tests/DocumentFixture.h"

#include "depotrix/shell/numbering/DocNumbering.h"

#include "common/Database.h"

#include <gtest/gtest.h>

namespace {

using documentstest::DocumentTest;
using documentstest::FlagOnlyAuditor;
using Open = DocumentSession::OpenOutcome;
using Save = DocumentSession::SaveKind;

// Six server-date digits, user code 001, account-set tag 10 and serial 0001, the number the first
// openNew yields under the fixture's login.
const QString kNumber = QStringLiteral("240310001100001");

class DocumentLifecycleTest : public DocumentTest {
protected:
    void storeHeader(const QString &number, const QString &maker, const QString &makerCode, const QString &warehouse,
                     const QString &sh = QStringLiteral("F"))
    {
        // Writes only the header row, with no lines, so an existing document can be opened without
        // saving one first; SH 'F' means not audited.
        db().exec(QStringLiteral("INSERT INTO RKD_ZB (ID, ZDR, ZDRBM, CKBM, SH) VALUES (?, ?, ?, ?, ?)"),
                  {number, maker, makerCode, warehouse, sh});
    }
};

// Each row gives whether the header exists, its maker code and warehouse, the SEE_ALL_DJ right,
// See ('RKD1'), Add ('RKD2'), and the outcome expected.
TEST_P(DocumentLifecycleTest, OpeningDecisionTable)
{
    struct Case {
        const char *label;
        bool exists;
        const char *makerCode;
        const char *warehouse;
        bool seeAll, see, add;
        Open expected;
    } cases[] = {
        {"mine", true, "001", "01", false, true, false, Open::Opened},
        {"another's, seeing all", true, "002", "01", true, true, false, Open::Opened},
        {"another's", true, "002", "01", false, true, true, Open::Refused},
        {"another 张三's", true, "003", "01", false, true, true, Open::Refused},
        {"mine without See", true, "001", "01", true, false, true, Open::Refused},
        {"mine in a warehouse not mine", true, "001", "03", true, true, true, Open::Refused},
        {"new with Add", false, "", "", false, true, true, Open::Created},
        {"new without Add", false, "", "", true, true, false, Open::Refused},
        {"new without See", false, "", "", true, false, true, Open::Refused},
    };
    int serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Gives each case its own number, 24031000110 plus four digits: the first case gets
        // 240310001100001.
        const QString number = QStringLiteral("24031000110%1").arg(++serial, 4, 10, QChar(u'0'));
        if (c.exists)
            storeHeader(number, QStringLiteral("张三"), QString::fromLatin1(c.makerCode),
                        QString::fromLatin1(c.warehouse));
        QStringList rights;
        if (c.see)
            rights << QStringLiteral("'RKD1'");
        if (c.add)
            rights << QStringLiteral("'RKD2'");
        // Only the rights of this case are held; other-rights are reset too, so no grant leaks
        // from one case into the next.
        grantOnly(rights.join(u','));
        login.otherRights = c.seeAll ? QStringLiteral("'SEE_ALL_DJ'") : QString();
        // Cleared so that the check below sees only this case's messages: a refusal must report
        // one, the other outcomes none.
        messages.messages.clear();
        auto s = session();
        EXPECT_EQ(s->open(number), c.expected);
        EXPECT_EQ(s->isOpen(), c.expected != Open::Refused);
        EXPECT_EQ(s->number(), c.expected == Open::Refused ? QString() : number);
        EXPECT_EQ(messages.messages.isEmpty(), c.expected != Open::Refused) << "a refusal is told";
    }
}

TEST_P(DocumentLifecycleTest, ANewDocumentStartsWithTheOperatorsDefaults)
{
    auto s = session();
    // Surrounding spaces are trimmed, leaving kNumber's 15 characters plus X, 16 in all, which
    // open still accepts.
    ASSERT_EQ(s->open(QStringLiteral("  ") + kNumber + QStringLiteral("X ")), Open::Created);
    EXPECT_EQ(s->number(), kNumber + QStringLiteral("X")) << "16 characters, the spaces around them dropped";
    EXPECT_EQ(s->state(), DocumentState::New);
    const CachedDataSet &h = s->header();
    EXPECT_EQ(h.text(0, QStringLiteral("ZDR")), QStringLiteral("张三"));
    EXPECT_EQ(h.text(0, QStringLiteral("ZDRBM")), QStringLiteral("001"));
    EXPECT_EQ(h.text(0, QStringLiteral("CKBM")), QStringLiteral("01"));
    EXPECT_EQ(h.text(0, QStringLiteral("CKMC")), QStringLiteral("主仓库"));
    EXPECT_EQ(h.text(0, QStringLiteral("JBRBM")), QStringLiteral("001"));
    EXPECT_EQ(h.text(0, QStringLiteral("SH")), QStringLiteral("F"));
    // The date field is the login's server date at midnight.
    EXPECT_EQ(h.value(0, QStringLiteral("RQ")).toDateTime(), QDateTime(QDate(2024, 3, 10), QTime(0, 0)));
    EXPECT_EQ(s->lines().rowCount(), 1);
    EXPECT_TRUE(s->lines().text(0, QStringLiteral("SPBM")).isEmpty());

    // The warehouse chosen becomes the next stock-in's.
    EXPECT_FALSE(s->setWarehouse(QStringLiteral("03"))) << "not among the operator's warehouses";
    EXPECT_TRUE(s->setWarehouse(QStringLiteral("02")));
    // The session writes the choice back into the shared login, which is how later documents start
    // in it.
    EXPECT_EQ(login.defaultWarehouse, QStringLiteral("02"));
}

TEST_P(DocumentLifecycleTest, TheKindsWhoseChosenWarehouseBecomesTheOperatorsDefault)
{
    struct Case {
        DocumentKind kind;
        bool becomesDefault;
    };
    const Case cases[] = {{DocumentKind::StockIn, true},       {DocumentKind::OpeningStock, true},
                          {DocumentKind::Replenishment, true}, {DocumentKind::Assembly, true},
                          {DocumentKind::Stocktake, true},     {DocumentKind::StockOut, false},
                          {DocumentKind::Split, false}};
    for (const Case &c : cases) {
        // Reset for each kind, so a kind that leaves the default alone is seen to keep 01.
        login.defaultWarehouse = QStringLiteral("01");
        auto s = session(c.kind);
        ASSERT_EQ(s->open(kNumber), Open::Created) << kindTraits(c.kind).code.toStdString();
        ASSERT_TRUE(s->setWarehouse(QStringLiteral("02"))) << kindTraits(c.kind).code.toStdString();
        EXPECT_EQ(login.defaultWarehouse, c.becomesDefault ? QStringLiteral("02") : QStringLiteral("01"))
            << kindTraits(c.kind).code.toStdString();
    }
}

TEST_P(DocumentLifecycleTest, AnOperatorWithoutADefaultWarehouseStartsInTheFirstListedOne)
{
    login.defaultWarehouse.clear();
    auto s = session();
    // Checked before open: building the session already fills the empty default with the first
    // warehouse in the rights list.
    EXPECT_EQ(login.defaultWarehouse, QStringLiteral("01"));
    ASSERT_EQ(s->open(kNumber), Open::Created);
    EXPECT_EQ(s->header().text(0, QStringLiteral("CKBM")), QStringLiteral("01"));
    EXPECT_EQ(s->header().text(0, QStringLiteral("CKMC")), QStringLiteral("主仓库"));
}

TEST_P(DocumentLifecycleTest, HeaderCheckOrder)
{
    struct Case {
        DocumentKind kind;
        // Each case fills the listed columns with "01" and empties every other column of the four
        // that the kind's header has.
        QStringList filled; // header columns given a value, the rest emptied
        const char *message;
    } cases[] = {
        {DocumentKind::StockIn, {}, "还没有填写[往来单位]呢！"},
        {DocumentKind::StockIn, {"DWBM"}, "还没有填写[入库类型]呢！"},
        {DocumentKind::StockIn, {"DWBM", "LXBM"}, "还没有填写[仓库]呢！"},
        {DocumentKind::StockIn, {"DWBM", "LXBM", "CKBM"}, "还没有填写[经办人]呢！"},
        {DocumentKind::StockIn, {"DWBM", "LXBM", "CKBM", "JBRBM"}, ""},
        {DocumentKind::StockOut, {"DWBM"}, "还没有填写[出库类型]呢！"},
        {DocumentKind::OpeningStock, {}, "还没有填写[仓库]呢！"},
        {DocumentKind::OpeningStock, {"CKBM"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(kindTraits(c.kind).code.toStdString() + " " + c.filled.join(u',').toStdString());
        messages.messages.clear();
        auto s = session(c.kind);
        ASSERT_EQ(s->open(kNumber), Open::Created);
        for (const char *column : {"DWBM", "LXBM", "CKBM", "JBRBM"}) {
            const QString name = QString::fromLatin1(column);
            if (s->header().hasField(name))
                s->header().setValue(0, name, c.filled.contains(name) ? QStringLiteral("01") : QString());
        }
        const auto failure = s->checkHeader();
        // The failure is both returned and shown; an empty expectation means no failure and, since
        // the messages were cleared, nothing shown.
        EXPECT_EQ(failure ? failure->message : QString(), QString::fromUtf8(c.message));
        EXPECT_EQ(messages.lastText(), QString::fromUtf8(c.message));
    }
}

TEST_P(DocumentLifecycleTest, SavedDocumentReopensAsStored)
{
    auto s = session();
    saveStockIn(*s, kNumber, 3);
    EXPECT_EQ(s->state(), DocumentState::Saved);
    EXPECT_FALSE(s->hasPendingChanges());

    auto other = session();
    ASSERT_EQ(other->open(kNumber), Open::Opened);
    EXPECT_EQ(other->header().text(0, QStringLiteral("DWMC")), QStringLiteral("甲供应商"));
    EXPECT_EQ(other->header().text(0, QStringLiteral("LXMC")), QStringLiteral("采购入库"));
    EXPECT_EQ(other->header().decimal(0, QStringLiteral("ZSL")), Decimal(3));
    // 3 × 2.5 = 7.5; the partner and stock-type names are looked up again on open.
    EXPECT_EQ(other->header().decimal(0, QStringLiteral("ZJE")), Decimal::fromText(u"7.5"));
    ASSERT_EQ(other->lines().rowCount(), 1);
    EXPECT_EQ(other->lines().decimal(0, QStringLiteral("SL")), Decimal(3));
    EXPECT_FALSE(other->hasPendingChanges()) << "totals of a stored document change nothing";
}

TEST_P(DocumentLifecycleTest, AFailingLineSaveWritesNothingAndKeepsThePendingRows)
{
    auto s = session();
    ASSERT_EQ(s->open(kNumber), Open::Created);
    // A line another client wrote under the number makes the insert of line 1 fail after the header
    // was written.
    scratch().openAnother()->exec(QStringLiteral("INSERT INTO RKD_MX (ID, XH, SPBM) VALUES (?, 1, 'X')"), {kNumber});
    fillHeader(*s);
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("A001")));
    EXPECT_FALSE(s->save(Save::Explicit));
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("保存失败！原因：")))
        << messages.lastText().toStdString();
    // Neither the header nor a serial record (LSH above 0) survives: the whole save is rolled
    // back.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RKD_ZB")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GG_LSH WHERE LSH > 0")), 0);
    EXPECT_EQ(s->state(), DocumentState::New);
    EXPECT_TRUE(s->hasPendingChanges());
    // The line stays Inserted, so the retry below writes it again.
    EXPECT_EQ(s->lines().rowState(0), RowState::Inserted);

    // Removing the colliding row through the session's own connection is enough for the same
    // session to save.
    db().exec(QStringLiteral("DELETE FROM RKD_MX"));
    EXPECT_TRUE(s->save(Save::Explicit)) << "the operator can save again once the cause is gone";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RKD_MX WHERE ID = ?"), {kNumber}), 1);
}

TEST_P(DocumentLifecycleTest, UnsavedNumbersAreOfferedAgain)
{
    auto s = session();
    ASSERT_EQ(s->openNew(), Open::Created);
    const QString first = s->number();
    EXPECT_EQ(first, kNumber);
    ASSERT_EQ(s->openNew(), Open::Created);
    // Nothing was saved, so the serial was not consumed and the same number is offered again.
    EXPECT_EQ(s->number(), first);

    fillHeader(*s);
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("A001")));
    ASSERT_TRUE(s->save(Save::Explicit));
    // The query returns LSH itself, serial 1, recorded for user 001 and kind RKD by the save; the
    // next openNew therefore ends in 0002.
    EXPECT_EQ(count(QStringLiteral("SELECT LSH FROM GG_LSH WHERE YGBM = '001' AND DJLX = 'RKD'")), 1)
        << "the serial is recorded by the save";
    ASSERT_EQ(s->openNew(), Open::Created);
    EXPECT_EQ(s->number(), QStringLiteral("240310001100002"));
}

// A four-character employee code in an account set at list position 10: 6 + 4 + 3 characters before
// the serial.
TEST_P(DocumentLifecycleTest, NewNeverOpensAStoredDocumentAndNoNumberIsCut)
{
    login.currentUserCode = QStringLiteral("0012");
    login.accountSetTag = QStringLiteral("111");
    auto s = session();
    ASSERT_EQ(s->openNew(), Open::Created);
    const QString first = s->number();
    // 240310 + 0012 + 111 + 001: six date digits, a 4-character user code and a 3-character tag
    // leave three digits for the serial, 16 characters in all.
    EXPECT_EQ(first, QStringLiteral("2403100012111001"));
    fillHeader(*s);
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("A001")));
    ASSERT_TRUE(s->save(Save::Explicit)) << messages.lastText().toStdString();

    ASSERT_EQ(s->openNew(), Open::Created) << "the stored document is never opened as a new one";
    EXPECT_EQ(s->number(), QStringLiteral("2403100012111002"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RKD_ZB")), 1);

    messages.messages.clear();
    // The typed number is 17 characters, so open refuses it rather than cutting it back to the
    // stored 16-character number.
    EXPECT_EQ(s->open(first + QStringLiteral("7")), Open::Refused) << "a longer number is not cut to the stored one";
    EXPECT_EQ(messages.lastText(), QStringLiteral("单据编号[24031000121110017]超过16个字符！"));
    EXPECT_FALSE(s->isOpen());
}

TEST_P(DocumentLifecycleTest, AnAuditedDocumentRefusesDeleteButSavesItsRemark)
{
    FlagOnlyAuditor auditor;
    auto s = session(DocumentKind::StockIn, &auditor);
    saveStockIn(*s, kNumber);
    ASSERT_TRUE(s->audit());
    EXPECT_EQ(auditor.audits, 1);
    EXPECT_EQ(s->state(), DocumentState::Audited);

    // The Yes reply is queued so a confirmation could not be what stops the delete; the audited
    // state is.
    messages.replies = {MsgYes};
    EXPECT_FALSE(s->deleteDocument());
    EXPECT_EQ(messages.lastText(), QStringLiteral("该单已审核通过，不能删除！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RKD_ZB")), 1);

    // An audited document's lines are locked: appendLine reports -1 and edits are refused.
    EXPECT_EQ(s->lineEntry().appendLine(), -1);
    EXPECT_FALSE(s->lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("9")));
    EXPECT_FALSE(s->needsCloseQuestion());
    s->setRemark(QStringLiteral("已到货"));
    EXPECT_FALSE(s->needsCloseQuestion()) << "closing an audited document never asks";
    const QString allRights = login.docRights;
    // Rights are narrowed to See and Add only for this save, then restored, so the remark save
    // needs nothing beyond them.
    login.docRights = QStringLiteral("'RKD1','RKD2'");
    ASSERT_TRUE(s->save(Save::Explicit)) << messages.lastText().toStdString();
    login.docRights = allRights;
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT BZ FROM RKD_ZB WHERE ID = ?"), {kNumber}).toString(),
              QStringLiteral("已到货"));
    EXPECT_EQ(s->state(), DocumentState::Audited);

    ASSERT_TRUE(s->cancelAudit());
    EXPECT_EQ(s->state(), DocumentState::Saved);
}

// The user's steps: an audited document, a remark typed, 弃审. The cancel writes the header as it
// stands, so the remark is kept, also for an operator who may cancel but not add.
TEST_P(DocumentLifecycleTest, ARemarkTypedOnAnAuditedDocumentSurvivesTheCancel)
{
    // The real poster for the kind, not FlagOnlyAuditor, so the cancel goes through the actual
    // posting code.
    const auto poster = documentAuditorOf(DocumentKind::StockIn, messages);
    auto s = session(DocumentKind::StockIn, poster.get());
    saveStockIn(*s, kNumber);
    ASSERT_TRUE(s->audit()) << messages.lastText().toStdString();
    s->setRemark(QStringLiteral("退回一箱"));
    // See and 'RKD7' without 'RKD2', the operator the leading comment calls able to cancel but not
    // add.
    login.docRights = QStringLiteral("'RKD1','RKD7'");

    ASSERT_TRUE(s->cancelAudit()) << messages.lastText().toStdString();

    EXPECT_EQ(s->state(), DocumentState::Saved);
    EXPECT_EQ(s->header().text(0, QStringLiteral("BZ")), QStringLiteral("退回一箱"));
    // The cancel stores the remark itself, so nothing is left pending and the stored SH is back to
    // 'F'.
    EXPECT_FALSE(s->hasPendingChanges());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT BZ FROM RKD_ZB WHERE ID = ?"), {kNumber}).toString(),
              QStringLiteral("退回一箱"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SH FROM RKD_ZB WHERE ID = ?"), {kNumber}).toString(),
              QStringLiteral("F"));
}

TEST_P(DocumentLifecycleTest, WritesRecheckTheStoredState)
{
    auto s = session();
    saveStockIn(*s, kNumber);
    auto otherClient = scratch().openAnother();

    // Audited by another client meanwhile: the change is refused and kept, nothing is deleted.
    otherClient->execute(QStringLiteral("UPDATE RKD_ZB SET SH = 'T' WHERE ID = ?"), {kNumber});
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("5")));
    EXPECT_FALSE(s->save(Save::Explicit));
    // The save rechecks the stored SH and refuses, keeping the edit pending and writing no
    // quantity of 5.
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存失败！原因：该单已审核通过，不能修改！"));
    EXPECT_TRUE(s->hasPendingChanges());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RKD_MX WHERE SL = 5")), 0);
    messages.replies = {MsgYes};
    EXPECT_FALSE(s->deleteDocument());
    EXPECT_EQ(messages.lastText(), QStringLiteral("删除失败！原因：该单已审核通过，不能删除！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RKD_ZB")), 1);

    // Changed by another client meanwhile: the save fails instead of overwriting.
    otherClient->execute(QStringLiteral("UPDATE RKD_ZB SET SH = 'F', BZ = 'x' WHERE ID = ?"), {kNumber});
    EXPECT_FALSE(s->save(Save::Explicit));
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存失败！原因：该单已被其他用户修改，请重新打开该单！"));

    // Reopened, it saves and deletes, with the hourglass while it writes and the normal cursor back
    // before it says so.
    ASSERT_EQ(s->open(kNumber), Open::Opened);
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("5")));
    EXPECT_TRUE(s->needsCloseQuestion());
    // busyTimes counts how often the busy cursor was shown; busyDepth back at 0 means it was
    // restored before the result message.
    int busyBefore = messages.busyTimes;
    ASSERT_TRUE(s->save(Save::Explicit));
    EXPECT_GT(messages.busyTimes, busyBefore) << "saving shows the busy cursor";
    EXPECT_EQ(messages.busyDepth, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RKD_MX WHERE SL = 5")), 1);
    messages.replies = {MsgYes};
    busyBefore = messages.busyTimes;
    EXPECT_TRUE(s->deleteDocument());
    EXPECT_GT(messages.busyTimes, busyBefore) << "deleting shows the busy cursor";
    EXPECT_EQ(messages.busyDepth, 0);
    EXPECT_EQ(messages.lastText(), QStringLiteral("删除成功！"));
    EXPECT_FALSE(s->isOpen());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RKD_ZB")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RKD_MX")), 0);
}

TEST_P(DocumentLifecycleTest, SavingNeedsTheAddRightUnlessNothingIsPending)
{
    FlagOnlyAuditor auditor;
    auto s = session(DocumentKind::StockIn, &auditor);
    saveStockIn(*s, kNumber);
    // See and 'RKD6' without 'RKD2'.
    login.docRights = QStringLiteral("'RKD1','RKD6'");
    messages.messages.clear();
    // The explicit save is refused for the missing Add right although saveStockIn left nothing
    // pending.
    EXPECT_FALSE(s->save(Save::Explicit));
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("新增权")));
    messages.messages.clear();
    // The audit's own save succeeds with no message, because nothing is pending and that save
    // writes nothing.
    ASSERT_TRUE(s->audit()) << "the silent save before the audit writes nothing and needs no right";
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_P(DocumentLifecycleTest, CloseQuestionOnlyForUnauditedPendingChanges)
{
    auto s = session();
    // With no document open, closing needs no question and is allowed.
    EXPECT_TRUE(s->mayClose()) << "no document";
    ASSERT_EQ(s->open(kNumber), Open::Created);
    EXPECT_TRUE(s->needsCloseQuestion()) << "a new document never saved";
    messages.replies = {MsgNo};
    EXPECT_FALSE(s->mayClose());
    EXPECT_EQ(messages.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
    // The close question defaults to No, so confirming it by default keeps the document open.
    EXPECT_EQ(messages.messages.last().defaultButton, MsgNo);
    fillHeader(*s);
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("A001")));
    // Once saved with nothing pending, closing no longer asks.
    ASSERT_TRUE(s->save(Save::BeforeAction));
    EXPECT_FALSE(s->needsCloseQuestion());
}

TEST_P(DocumentLifecycleTest, HotKeyMatrix)
{
    using namespace DocumentCommand;
    struct Case {
        int command;
        // Each row holds a command and whether it is enabled with no document, a new one, a saved
        // one and an audited one.
        bool none, fresh, saved, audited;
    } cases[] = {
        {FocusNumber, true, true, true, true},       {PrintFormatSetup, true, true, true, true},
        {PriorDocument, true, true, true, true},     {NextDocument, true, true, true, true},
        {ShowGoodsPicture, false, true, true, true}, {FindGoodsLine, false, true, true, true},
        {Audit, false, true, true, false},           {CancelAudit, false, false, false, true},
        {FocusScanBox, false, true, true, false},    {PickGoods, false, true, true, false},
        {FocusRemark, false, true, true, false},     {FocusWarehouse, false, true, true, false},
        {DeleteLine, false, false, false, false}, // the stock-in form has no line-delete command
        {PickBatch, false, false, false, false},
    };
    FlagOnlyAuditor auditor;
    auto s = session(DocumentKind::StockIn, &auditor);
    // The member pointer picks which of the four state columns is checked against every command.
    auto check = [&](DocumentState expectedState, bool Case::*column) {
        ASSERT_EQ(s->state(), expectedState);
        for (const Case &c : cases)
            EXPECT_EQ(s->commandEnabled(c.command), c.*column)
                << "command " << c.command << " in state " << int(expectedState);
    };
    // The states are walked in order, each reached by the step before it, so a failure at one
    // stage stops the later checks.
    check(DocumentState::NoDocument, &Case::none);
    ASSERT_EQ(s->open(kNumber), Open::Created);
    check(DocumentState::New, &Case::fresh);
    fillHeader(*s);
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SPBM"), QStringLiteral("A001")));
    ASSERT_TRUE(s->save(Save::BeforeAction));
    check(DocumentState::Saved, &Case::saved);
    ASSERT_TRUE(s->audit());
    check(DocumentState::Audited, &Case::audited);

    // Without a poster the audit commands stay off.
    auto unposted = session();
    ASSERT_EQ(unposted->open(kNumber), Open::Opened);
    EXPECT_FALSE(unposted->commandEnabled(CancelAudit));
    EXPECT_FALSE(unposted->cancelAudit());
    // The stock-out form dispatches 801 on an unaudited document.
    EXPECT_TRUE(commandActsIn(DeleteLine, DocumentState::Saved));
    EXPECT_TRUE(kindTraits(DocumentKind::StockOut).dispatches(DeleteLine));
}

// Instantiates every test above once for each database engine the fixture supports.
INSTANTIATE_ON_BOTH_ENGINES(DocumentLifecycleTest);

} // namespace
