/*
 * Exercises daily document numbering against a real database. nextDocNumber offers the context's
 * docNumberPrefix followed by a serial. saveDocNumber records a saved number in the GG_LSH counter
 * rows, which are kept per employee, kind and day. neighbourDocNumber steps through document IDs
 * in the header tables. The fixture builds those tables from the shipped catalogue, fixes one
 * employee, account set and server day, and wraps the three calls, so each test varies only the
 * kind, stored serial, headers and rights. The tests expect the counter to move only on save,
 * numbers held by a header to be skipped, and the serial to stop rather than wrap.
 */
#include "depotrix/shell/numbering/DocNumbering.h"

#include "depotrix/shell/catalogue/CatalogueDdl.h"
#include "depotrix/shell/catalogue/TableCatalogue.h"

#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QSqlQuery>

#include <thread>

#include <gtest/gtest.h>

namespace {

using testsupport::EngineTest;

// 2024-03-10, employee 001 张三 on the account set tagged "10": numbers begin "24031000110".
const QString kPrefix = QStringLiteral("24031000110");

class DocNumberingTest : public EngineTest {
protected:
    void prepare() override
    {
        // GG_LSH holds the serial counters, while the three header tables are where taken numbers
        // and stepping neighbours are looked up, so a test that needs another document kind must
        // create its table here as well.
        for (const char *table : {"GG_LSH", "RKD_ZB", "DBD_ZB", "ASS_ZB"})
            db().exec(CatalogueDdl::createTableSql(db().dialect(),
                                                   *TableCatalogue::shipped().table(QString::fromLatin1(table))));
        // These four values make kPrefix: the two-digit year, month and day of serverDate, then
        // the user code, then the account set tag. That is 6 + 3 + 2 = 11 characters, which leaves
        // a four-digit serial in a fifteen-character number.
        context.userCode = QStringLiteral("001");
        context.userName = QStringLiteral("张三");
        context.accountSetTag = QStringLiteral("10");
        context.serverDate = QDate(2024, 3, 10);
        // While this is true, stepping sees every employee's documents;
        // SteppingFollowsIdOrderWithinTheEmployeesRights turns it off so that only headers with
        // the context's maker code are visible.
        context.seesAllDocuments = true;
    }

    QString next(const QString &kind = QStringLiteral("RKD")) { return nextDocNumber(db(), context, kind); }
    void save(const QString &number, const QString &kind = QStringLiteral("RKD"))
    {
        saveDocNumber(db(), context, kind, number);
    }

    // Reads the counter row by employee, kind and day as yyyymmdd text. An invalid QVariant means
    // no row exists, which is how the first test tells a row stored with 0 apart from no row at
    // all.
    QVariant storedSerial(const QString &day = QStringLiteral("20240310"), const QString &kind = QStringLiteral("RKD"),
                          const QString &user = QStringLiteral("001"))
    {
        return db().scalar(QStringLiteral("SELECT LSH FROM GG_LSH WHERE YGBM = ? AND DJLX = ? AND RQ = ?"),
                           {user, kind, day});
    }
    // Only updates the existing RKD row of employee 001 on the fixture's day, so a test must call
    // next() first to create that row; otherwise the update matches nothing.
    void setSerial(int serial)
    {
        db().execute(
            QStringLiteral("UPDATE GG_LSH SET LSH = ? WHERE YGBM = '001' AND DJLX = 'RKD' AND RQ = '20240310'"),
            {serial});
    }
    // The maker's code is 001 for 张三 and 002 for 李四 unless given.
    void addHeader(const QString &table, const QString &id, const QString &maker, const QString &warehouseColumn = {},
                   const QString &warehouse = {}, QString makerCode = {})
    {
        if (makerCode.isEmpty())
            makerCode = maker == QStringLiteral("李四") ? QStringLiteral("002") : QStringLiteral("001");
        // Without a warehouse column the header gets only ID and maker. The column name is spliced
        // into the SQL text, so only fixed column names from the tests are passed here.
        if (warehouseColumn.isEmpty())
            db().exec(QStringLiteral("INSERT INTO %1 (ID, ZDR, ZDRBM) VALUES (?, ?, ?)").arg(table),
                      {id, maker, makerCode});
        else
            db().exec(
                QStringLiteral("INSERT INTO %1 (ID, ZDR, ZDRBM, %2) VALUES (?, ?, ?, ?)").arg(table, warehouseColumn),
                {id, maker, makerCode, warehouse});
    }
    // Any notice raised while stepping lands in messages, which the tests inspect and clear
    // between cases.
    QString step(const QString &kind, const QString &current, StepDirection direction)
    {
        return neighbourDocNumber(db(), context, kind, current, direction, messages);
    }

    NumberingContext context;
    RecordingMessageSink messages;
};

TEST_P(DocNumberingTest, FirstNumberOfTheDayStartsAt0001AndLeavesOtherDaysAlone)
{
    // Counter rows for the day before, the day after, another kind and another employee must all
    // survive the first draw of today's number.
    const QString insert = QStringLiteral("INSERT INTO GG_LSH (YGBM, DJLX, RQ, LSH) VALUES (?, ?, ?, ?)");
    db().exec(insert, {QStringLiteral("001"), QStringLiteral("RKD"), QStringLiteral("20240309"), 17});
    db().exec(insert, {QStringLiteral("001"), QStringLiteral("RKD"), QStringLiteral("20240311"), 3});
    db().exec(insert, {QStringLiteral("001"), QStringLiteral("CKD"), QStringLiteral("20240309"), 5});
    db().exec(insert, {QStringLiteral("002"), QStringLiteral("RKD"), QStringLiteral("20240309"), 8});

    // No counter row exists for today yet, so the draw offers serial 1.
    EXPECT_EQ(next(), QStringLiteral("240310001100001"));
    EXPECT_EQ(storedSerial(QStringLiteral("20240309")).toInt(), 17) << "a session still on that day numbers on";
    EXPECT_EQ(storedSerial(QStringLiteral("20240311")).toInt(), 3) << "a session already on that day numbers on";
    ASSERT_TRUE(storedSerial().isValid());
    // The new row stores 0, not 1: drawing a number does not consume it, only saving does.
    EXPECT_EQ(storedSerial().toInt(), 0);
    EXPECT_EQ(storedSerial(QStringLiteral("20240309"), QStringLiteral("CKD")).toInt(), 5);
    EXPECT_EQ(storedSerial(QStringLiteral("20240309"), QStringLiteral("RKD"), QStringLiteral("002")).toInt(), 8);

    EXPECT_EQ(next(), QStringLiteral("240310001100001")) << "an unsaved number is offered again";
}

TEST_P(DocNumberingTest, SavingMovesTheSerialOnlyForward)
{
    // Creates today's row so the saves below have a counter to move.
    next();
    save(kPrefix + QStringLiteral("0007"));
    // Saving 0007 set the counter to 7, so the next draw is 7 + 1.
    EXPECT_EQ(next(), kPrefix + QStringLiteral("0008"));
    save(kPrefix + QStringLiteral("0002"));
    EXPECT_EQ(storedSerial().toInt(), 7) << "an older number saved late must not lower the serial";
    EXPECT_EQ(next(), kPrefix + QStringLiteral("0008"));

    // Numbers of another day, employee or account set, and serials that are not four digits, count not.
    for (const char *foreign : {"240309001100020", "240310002100020", "240310001200020", "2403100011000A5",
                                "24031000110020", "2403100011000020", "24031000110-020", "24031000110002 "}) {
        save(QString::fromLatin1(foreign));
        EXPECT_EQ(storedSerial().toInt(), 7) << foreign;
    }
    // Serial 0000 is below the counter and leaves 7 in place.
    save(kPrefix + QStringLiteral("0000"));
    EXPECT_EQ(storedSerial().toInt(), 7);
    EXPECT_EQ(next(), kPrefix + QStringLiteral("0008"));
}

TEST_P(DocNumberingTest, NumbersWithADocumentAreNeverOffered)
{
    // Typed by hand before any number was drawn today.
    addHeader(QStringLiteral("RKD_ZB"), kPrefix + QStringLiteral("0001"), QStringLiteral("张三"));
    addHeader(QStringLiteral("RKD_ZB"), kPrefix + QStringLiteral("0002"), QStringLiteral("张三"));
    addHeader(QStringLiteral("RKD_ZB"), kPrefix + QStringLiteral("0005"), QStringLiteral("张三"));
    // The counter is still 0, so the draw starts at 1 and skips 0001 and 0002 because headers hold
    // them.
    EXPECT_EQ(next(), kPrefix + QStringLiteral("0003"));
    save(kPrefix + QStringLiteral("0004"));
    // Saving 0004 set the counter to 4; 0005 is held by a header, so 0006 comes next.
    EXPECT_EQ(next(), kPrefix + QStringLiteral("0006"));

    // The assembly document is numbered as "ZZD" and kept in ASS_ZB.
    addHeader(QStringLiteral("ASS_ZB"), kPrefix + QStringLiteral("0001"), QStringLiteral("张三"));
    EXPECT_EQ(next(QStringLiteral("ZZD")), kPrefix + QStringLiteral("0002"));
    // Skipping taken numbers changes no counter: the ZZD row still stores 0.
    EXPECT_EQ(storedSerial(QStringLiteral("20240310"), QStringLiteral("ZZD")).toInt(), 0);
}

TEST_P(DocNumberingTest, TheDayEndsAtSerial9999InsteadOfWrapping)
{
    next();
    // setSerial needs the row made by next() above; 9998 puts the next draw on the last four-digit
    // serial.
    setSerial(9998);
    EXPECT_EQ(next(), kPrefix + QStringLiteral("9999"));
    save(kPrefix + QStringLiteral("9999"));
    // With the counter at 9999 there is no serial left, so the draw throws instead of offering
    // 0000 or a five-digit serial.
    EXPECT_THROW(next(), DocNumberError);
    EXPECT_EQ(storedSerial().toInt(), 9999) << "the refusal changes nothing";

    setSerial(9998);
    // The counter is below the end, but the only remaining serial is held by a header, and that
    // also counts as the day used up.
    addHeader(QStringLiteral("RKD_ZB"), kPrefix + QStringLiteral("9999"), QStringLiteral("张三"));
    try {
        next();
        FAIL() << "expected the day's numbers to be used up";
    } catch (const DocNumberError &e) {
        // Only a phrase of the error text is checked, not the whole message.
        EXPECT_NE(QString::fromStdString(e.what()).indexOf(QStringLiteral("用完")), -1);
    }
}

TEST_P(DocNumberingTest, ALongPrefixNarrowsTheSerialSoEveryNumberFitsSixteenCharacters)
{
    // The serial width is what sixteen characters leave after the prefix, at most four. A prefix
    // of 6 + 3 + 3 = 12 leaves 4 digits, 6 + 4 + 3 = 13 leaves 3 (last 999), and 6 + 4 + 4 = 14
    // leaves 2 (last 99).
    const struct {
        const char *user, *tag; // a four-character employee code; an account set at position 10 or 100
        const char *first, *second, *last;
    } cases[] = {
        {"001", "111", "2403100011110001", "2403100011110002", "2403100011119999"},
        {"0012", "111", "2403100012111001", "2403100012111002", "2403100012111999"},
        {"0012", "1011",
         "240310001210110"
         "1",
         "2403100012101102", "2403100012101199"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        context.userCode = QString::fromLatin1(c.user);
        context.accountSetTag = QString::fromLatin1(c.tag);
        // The last two cases share employee 0012 and the day, and GG_LSH rows carry no account set
        // tag, so without this delete they would share one counter row.
        db().exec(QStringLiteral("DELETE FROM GG_LSH")); // each case an account set of its own
        // Unlike setSerial, this matches the case's own user code and every kind.
        const auto setLast = [&](int serial) {
            db().execute(QStringLiteral("UPDATE GG_LSH SET LSH = ? WHERE YGBM = ? AND RQ = '20240310'"),
                         {serial, context.userCode});
        };
        EXPECT_EQ(next(), QString::fromLatin1(c.first));
        save(QString::fromLatin1(c.first));
        EXPECT_EQ(next(), QString::fromLatin1(c.second)) << "the narrower serial is recorded";
        const QString last = QString::fromLatin1(c.last);
        // Strips the prefix length from the expected last number and stores one less than its
        // serial, so the next draw lands on the last. For the third case that stores 99 - 1 = 98.
        setLast(last.right(last.size() - docNumberPrefix(context).size()).toInt() - 1);
        EXPECT_EQ(next(), last);
        save(last);
        EXPECT_THROW(next(), DocNumberError) << "the day ends at the narrower serial's last";
        // Stepping Next past the last serial wraps to the day's first number instead of failing.
        EXPECT_EQ(step(QStringLiteral("RKD"), last, StepDirection::Next), QString::fromLatin1(c.first));
        EXPECT_EQ(step(QStringLiteral("RKD"), QString::fromLatin1(c.second), StepDirection::Prior),
                  QString::fromLatin1(c.first));
    }
    // Not even one digit fits beside a prefix of 16.
    context.accountSetTag = QStringLiteral("1234561");
    EXPECT_THROW(next(), DocNumberError);
}

TEST_P(DocNumberingTest, TheAdministratorNumbersAs000AndKindsAreAFixedList)
{
    // The administrator's code 000 goes into the prefix like any other employee code.
    context.userCode = QStringLiteral("000");
    // The kind is given in lower case, yet the counter row is found under DBD.
    EXPECT_EQ(next(QStringLiteral("dbd")), QStringLiteral("240310000100001"));
    EXPECT_EQ(storedSerial(QStringLiteral("20240310"), QStringLiteral("DBD"), QStringLiteral("000")).toInt(), 0);
    // Kinds outside the fixed list are refused with DbError. That includes SQL-shaped text, the
    // table name ASS, and GG_LSH passed to stepping.
    EXPECT_THROW(next(QStringLiteral("RKD_ZB WHERE 1=1 --")), DbError);
    EXPECT_THROW(next(QStringLiteral("ASS")), DbError) << "the assembly document numbers as ZZD";
    EXPECT_THROW(step(QStringLiteral("GG_LSH"), kPrefix + QStringLiteral("0001"), StepDirection::Next), DbError);
}

TEST_P(DocNumberingTest, SteppingFollowsIdOrderWithinTheEmployeesRights)
{
    const QString table = QStringLiteral("RKD_ZB");
    const QString ckbm = QStringLiteral("CKBM");
    // Sorted by text, the IDs run: employee 001's from the day before, employee 002's from that
    // same day, then employee 001's from today.
    addHeader(table, QStringLiteral("240309001100001"), QStringLiteral("张三"), ckbm, QStringLiteral("01"));
    addHeader(table, QStringLiteral("240309002100001"), QStringLiteral("李四"), ckbm, QStringLiteral("01"));
    addHeader(table, QStringLiteral("240310001100002"), QStringLiteral("张三"), ckbm, QStringLiteral("02"));
    const QString first = QStringLiteral("240309001100001");

    // An empty current number gives an empty result.
    EXPECT_EQ(step(QStringLiteral("RKD"), QString(), StepDirection::Next), QString());
    EXPECT_EQ(step(QStringLiteral("RKD"), first, StepDirection::Next), QStringLiteral("240309002100001"));
    EXPECT_EQ(step(QStringLiteral("RKD"), QStringLiteral("240310001100002"), StepDirection::Prior),
              QStringLiteral("240309002100001"));

    context.seesAllDocuments = false;
    // With seesAllDocuments off, employee 002's header is passed over.
    EXPECT_EQ(step(QStringLiteral("RKD"), first, StepDirection::Next), QStringLiteral("240310001100002"));
    // Another employee of the same name owns nothing of 张三's: the maker is told by code.
    addHeader(table, QStringLiteral("240309003100001"), QStringLiteral("张三"), ckbm, QStringLiteral("01"),
              QStringLiteral("003"));
    // Employee 003's header has the same maker name yet is still skipped, because ownership is
    // decided by ZDRBM.
    EXPECT_EQ(step(QStringLiteral("RKD"), first, StepDirection::Next), QStringLiteral("240310001100002"));

    // Warehouse 01 only: the document in 02 is passed over, and past the last one comes today's next.
    context.warehouseFilter = [](const QString &column) {
        return warehouseRightFilter(QStringLiteral("'01'"), false, column);
    };
    // Today's header sits in warehouse 02, so no visible header follows and the result is
    // computed: today's prefix with serial 1.
    EXPECT_EQ(step(QStringLiteral("RKD"), first, StepDirection::Next), kPrefix + QStringLiteral("0001"));

    // No warehouse rights at all: nothing is found, the computed numbers remain.
    context.warehouseFilter = [](const QString &column) { return warehouseRightFilter(QString(), false, column); };
    context.seesAllDocuments = true;
    // With no header visible, Next and Prior of serial 5 are simply 6 and 4, and no notice is
    // raised.
    EXPECT_EQ(step(QStringLiteral("RKD"), kPrefix + QStringLiteral("0005"), StepDirection::Next),
              kPrefix + QStringLiteral("0006"));
    EXPECT_EQ(step(QStringLiteral("RKD"), kPrefix + QStringLiteral("0005"), StepDirection::Prior),
              kPrefix + QStringLiteral("0004"));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_P(DocNumberingTest, TransfersAreRestrictedBySourceWarehouse)
{
    const QString table = QStringLiteral("DBD_ZB");
    // Transfers are filtered on their source warehouse column DCCKBM, so the middle header, from
    // warehouse 02, is skipped in both directions.
    const QString column = QStringLiteral("DCCKBM");
    addHeader(table, kPrefix + QStringLiteral("0001"), QStringLiteral("张三"), column, QStringLiteral("01"));
    addHeader(table, kPrefix + QStringLiteral("0002"), QStringLiteral("张三"), column, QStringLiteral("02"));
    addHeader(table, kPrefix + QStringLiteral("0003"), QStringLiteral("张三"), column, QStringLiteral("01"));
    context.warehouseFilter = [](const QString &c) { return warehouseRightFilter(QStringLiteral("'01'"), false, c); };
    EXPECT_EQ(step(QStringLiteral("DBD"), kPrefix + QStringLiteral("0001"), StepDirection::Next),
              kPrefix + QStringLiteral("0003"));
    EXPECT_EQ(step(QStringLiteral("DBD"), kPrefix + QStringLiteral("0003"), StepDirection::Prior),
              kPrefix + QStringLiteral("0001"));
}

TEST_P(DocNumberingTest, PastTheEndsTheNumbersAreComputed)
{
    // told marks the cases where the step cannot move and the sink must receive exactly one
    // notice.
    struct Case {
        const char *current;
        StepDirection direction;
        const char *expected;
        bool told;
    } cases[] = {
        {"240310001100005", StepDirection::Next, "240310001100006", false},
        {"240310001109999", StepDirection::Next, "240310001100001", false},
        {"2403100011000AB", StepDirection::Next, "240310001100002", false},
        {"240310001100005", StepDirection::Prior, "240310001100004", false},
        // Before the day's first serial: nothing there, and 9999 would use up the day.
        {"240310001100001", StepDirection::Prior, "240310001100001", true},
        {"2403100011000AB", StepDirection::Prior, "2403100011000AB", true},
        // Another prefix: next starts today's series, prior stays with the message.
        {"240309002100007", StepDirection::Next, "240310001100001", false},
        {"240309002100007", StepDirection::Prior, "240309002100007", true},
    };
    for (const Case &c : cases) {
        // Cleared for each case, so the single-notice check refers to this case only.
        messages.messages.clear();
        const QString current = QString::fromLatin1(c.current);
        EXPECT_EQ(step(QStringLiteral("RKD"), current, c.direction), QString::fromLatin1(c.expected)) << c.current;
        if (c.told) {
            ASSERT_EQ(messages.messages.size(), 1) << c.current;
            // Both the notice text and its caption are compared exactly.
            EXPECT_EQ(messages.lastText(), QStringLiteral("不好意思，前面已经没有单据了！"));
            EXPECT_EQ(messages.messages.last().caption, QStringLiteral("提示"));
        } else {
            EXPECT_TRUE(messages.messages.isEmpty()) << c.current;
        }
    }
}

TEST_P(DocNumberingTest, ContextFromTheLogin)
{
    // fromLogin turns the quoted warehouseRights list into warehouseFilter and otherRights into
    // seesAllDocuments.
    LoginState state;
    state.currentUserCode = QStringLiteral("007");
    state.currentUserName = QStringLiteral("王五");
    state.currentLoginName = QStringLiteral("wangwu");
    state.accountSetTag = QStringLiteral("21");
    state.serverDate = QDate(2025, 12, 31);
    state.warehouseRights = QStringLiteral("'01'");
    NumberingContext fromLogin = NumberingContext::fromLogin(state);
    // The prefix joins the two-digit year, month and day with user code 007 and tag 21; neither
    // the login name nor the user name appears in it.
    EXPECT_EQ(docNumberPrefix(fromLogin), QStringLiteral("25123100721"));
    EXPECT_FALSE(fromLogin.seesAllDocuments);
    ASSERT_TRUE(fromLogin.warehouseFilter);
    // A single warehouse right yields a filter with two bound parameters for the CKBM column.
    EXPECT_EQ(fromLogin.warehouseFilter(QStringLiteral("CKBM")).params.size(), 2);

    // SEE_ALL_DJ in otherRights is what turns seesAllDocuments on.
    state.otherRights = QStringLiteral("'SEE_ALL_DJ'");
    EXPECT_TRUE(NumberingContext::fromLogin(state).seesAllDocuments);
}

// Two sessions of the same employee, on connections of their own.
TEST_P(DocNumberingTest, TwoSessionsMakingTheDaysFirstCallAtOnceBothGetANumber)
{
    // The watcher is a third connection, used only to see that the second session is blocked on a
    // lock.
    auto watcher = scratch().openAnother();
    // The open transaction leaves the day's new counter row uncommitted, so the second session has
    // to wait for it.
    Transaction first(db());
    EXPECT_EQ(next(), kPrefix + QStringLiteral("0001"));

    // The second session asks while the first has made the day's row but not committed it yet.
    QString secondNumber;
    QString secondError;
    // The thread opens its own connection and stores any exception, since one escaping a
    // std::thread would terminate the process; both results are read only after join.
    std::thread second([&] {
        try {
            auto other = Database::open(scratch().spec());
            secondNumber = nextDocNumber(*other, context, QStringLiteral("RKD"));
        } catch (const std::exception &e) {
            secondError = QString::fromStdString(e.what());
        }
    });
    // If the first session committed before the second was blocked, the second would simply run
    // afterwards and the race would go untested.
    ASSERT_TRUE(testsupport::waitForLockWaiters(*watcher)) << "the second session never waited for the first";
    first.commit();
    second.join();

    EXPECT_TRUE(secondError.isEmpty()) << secondError.toStdString();
    EXPECT_EQ(secondNumber, kPrefix + QStringLiteral("0001")) << "nothing is saved yet: both are offered the same";
    // Only one counter row exists at the end, so the waiting session used the committed row rather
    // than adding a second one.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM GG_LSH")).toInt(), 1);
}

TEST_P(DocNumberingTest, ASessionStillOnYesterdayLeavesTodaysSerial)
{
    // This connection acts for a session whose server day is still the day before.
    auto yesterdaysConnection = scratch().openAnother();
    NumberingContext yesterday = context;
    yesterday.serverDate = context.serverDate.addDays(-1);

    next();
    save(kPrefix + QStringLiteral("0005"));
    EXPECT_EQ(nextDocNumber(*yesterdaysConnection, yesterday, QStringLiteral("RKD")),
              QStringLiteral("240309001100001"));
    // Saving the day-before number moves only that day's row; today's counter stays at 5.
    saveDocNumber(*yesterdaysConnection, yesterday, QStringLiteral("RKD"), QStringLiteral("240309001100001"));

    EXPECT_EQ(storedSerial().toInt(), 5);
    EXPECT_EQ(next(), kPrefix + QStringLiteral("0006")) << "today's numbers are not offered again";
    EXPECT_EQ(nextDocNumber(*yesterdaysConnection, yesterday, QStringLiteral("RKD")),
              QStringLiteral("240309001100002"));
    EXPECT_EQ(storedSerial(QStringLiteral("20240309")).toInt(), 1);
}

INSTANTIATE_ON_BOTH_ENGINES(DocNumberingTest);

} // namespace
