/*
 * Runs EmployeeController against a database prepared by the parameterised AccountSetTest fixture.
 * Each test starts from empty BM_YG, BM_ZW, BM_CK and RKD_ZB tables, calls load, then edits the
 * controller's rows. It checks three things: the cell texts, the last message held by
 * RecordingMessageSink, and what save left in the database. The fixture's type helper edits
 * through setData on a model index, so whatever the controller does on a cell edit runs as it
 * would for a typed value.
 */
#include "depotrix/masterdata/EmployeeController.h"

#include "common/Database.h"
#include "common/PasswordHash.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class EmployeeControllerTest : public testsupport::AccountSetTest {
protected:
    // Clears the four tables before every test so generated codes and row counts start from
    // nothing, then builds a fresh controller that reports into this fixture's message sink.
    void prepare() override
    {
        for (const char *table : {"BM_YG", "BM_ZW", "BM_CK", "RKD_ZB"})
            db().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        staff = std::make_unique<EmployeeController>(db(), messages);
    }
    // A failed setData fails the test and names the field. ASSERT in a void helper only returns
    // from the helper, so the calling test goes on after a failure.
    void type(int row, const QString &field, const QVariant &value)
    {
        CachedDataSet &rows = staff->rows();
        ASSERT_TRUE(rows.setData(rows.index(row, rows.fieldIndex(field)), value)) << field.toStdString();
    }
    QString text(int row, const QString &field) const { return staff->rows().text(row, field); }

    // Declared before staff, so staff is destroyed first and never outlives the sink it reports
    // to.
    RecordingMessageSink messages;
    std::unique_ptr<EmployeeController> staff;
};

// The first appended row gets code 001 and the second gets 002, though the first is still unsaved.
// Both print format columns start at 2, with the global box ticked and the own box clear.
TEST_P(EmployeeControllerTest, TheFirstEmployeeIs001WithGlobalPrintFormats)
{
    staff->load();
    const int first = staff->appendRow();
    EXPECT_EQ(text(first, QStringLiteral("BM")), QStringLiteral("001"));
    EXPECT_EQ(text(first, QStringLiteral("PrintFormatDJ")), QStringLiteral("2"));
    EXPECT_EQ(text(first, QStringLiteral("PrintFormatBB")), QStringLiteral("2"));
    EXPECT_EQ(text(first, QStringLiteral("DJ_GLOBAL")), QStringLiteral("T"));
    EXPECT_EQ(text(first, QStringLiteral("DJ_OWN")), QStringLiteral("F"));
    EXPECT_EQ(text(first, QStringLiteral("QY_FLAG")), QStringLiteral("T"));
    EXPECT_EQ(text(staff->appendRow(), QStringLiteral("BM")), QStringLiteral("002"));
}

// Typing a two-character name gives the two-letter login ZS. A login typed by hand (zhangsan) is
// replaced when the name changes again, here by the three-letter ZSF.
TEST_P(EmployeeControllerTest, TheNameSetsTheLoginNameOverwritingATypedOne)
{
    staff->load();
    const int row = staff->appendRow();
    type(row, QStringLiteral("MC"), QStringLiteral("张三"));
    EXPECT_EQ(text(row, QStringLiteral("DLMC")), QStringLiteral("ZS"));
    type(row, QStringLiteral("DLMC"), QStringLiteral("zhangsan"));
    type(row, QStringLiteral("MC"), QStringLiteral("张三丰"));
    EXPECT_EQ(text(row, QStringLiteral("DLMC")), QStringLiteral("ZSF"));
}

// All cases edit one row in order, so each expectation rests on the cases before it. The own and
// global boxes of a pair exclude each other, and clearing one ticks the other. The stored column
// holds 1 while the own box is ticked and 2 while the global box is ticked. For example,
// DJ_GLOBAL=F after DJ_OWN=F moves PrintFormatDJ from 2 to 1.
TEST_P(EmployeeControllerTest, EachPrintFormatBoxTicksTheOtherWhenCleared)
{
    staff->load();
    const int row = staff->appendRow();
    const struct {
        QString box;
        QString value;
        QString column;
        QString stored;
        QString ownBox;
        QString globalBox;
    } cases[] = {
        {QStringLiteral("DJ_OWN"), QStringLiteral("T"), QStringLiteral("PrintFormatDJ"), QStringLiteral("1"),
         QStringLiteral("T"), QStringLiteral("F")},
        {QStringLiteral("DJ_OWN"), QStringLiteral("F"), QStringLiteral("PrintFormatDJ"), QStringLiteral("2"),
         QStringLiteral("F"), QStringLiteral("T")},
        {QStringLiteral("DJ_GLOBAL"), QStringLiteral("F"), QStringLiteral("PrintFormatDJ"), QStringLiteral("1"),
         QStringLiteral("T"), QStringLiteral("F")},
        {QStringLiteral("BB_GLOBAL"), QStringLiteral("F"), QStringLiteral("PrintFormatBB"), QStringLiteral("1"),
         QStringLiteral("T"), QStringLiteral("F")},
        {QStringLiteral("BB_OWN"), QStringLiteral("F"), QStringLiteral("PrintFormatBB"), QStringLiteral("2"),
         QStringLiteral("F"), QStringLiteral("T")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.box + u'=' + c.value).toStdString());
        type(row, c.box, c.value);
        EXPECT_EQ(text(row, c.column), c.stored);
        // PrintFormatDJ ends in J and picks the DJ_ boxes; PrintFormatBB picks BB_.
        const QString prefix = c.column.endsWith(u'J') ? QStringLiteral("DJ_") : QStringLiteral("BB_");
        EXPECT_EQ(text(row, prefix + QStringLiteral("OWN")), c.ownBox);
        EXPECT_EQ(text(row, prefix + QStringLiteral("GLOBAL")), c.globalBox);
    }
}

// Save checks the code before the login name. An empty code is reported even when a login is set,
// and the login message appears only once a code is present.
TEST_P(EmployeeControllerTest, TheSaveWalkWantsCodeAndLoginNameTheCodeWinning)
{
    staff->load();
    const struct {
        QString code;
        QString login;
        QString message;
    } cases[] = {
        {QStringLiteral("001"), QString(), QStringLiteral("当前行[登录名称]还没有填呢！")},
        {QString(), QString(), QStringLiteral("当前行[编码]还没有填呢！")},
        {QString(), QStringLiteral("ZS"), QStringLiteral("当前行[编码]还没有填呢！")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const int row = staff->appendRow();
        // The values are set straight into the row, and an empty QString blanks the code the
        // append generated.
        staff->rows().setValue(row, QStringLiteral("BM"), c.code);
        staff->rows().setValue(row, QStringLiteral("DLMC"), c.login);
        EXPECT_FALSE(staff->save());
        EXPECT_EQ(messages.lastText(), c.message);
        // Removing the failing row keeps it from being the first error the next case's save meets.
        staff->deleteRow(row);
    }
    // No case wrote anything, so BM_YG stays empty.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BM_YG")).toInt(), 0);
}

// Stored employee 001 has the lower-case login zs. ZS clashes with that login, ignoring case, and
// 001 clashes with its code. Only ZSAN is saved, under the next generated code, 002.
TEST_P(EmployeeControllerTest, ALoginNameIsNoOtherEmployeesLoginNameOrCodeIgnoringCase)
{
    db().exec(QStringLiteral("INSERT INTO BM_YG (BM, MC, DLMC, QY_FLAG) VALUES ('001', '赵四', 'zs', 'T')"));
    staff->load();
    const struct {
        QString login;
        bool saved;
    } cases[] = {
        {QStringLiteral("ZS"), false},
        {QStringLiteral("001"), false},
        {QStringLiteral("ZSAN"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.login.toStdString());
        // Row 0 is the stored employee. The first case appends row 1, and the later cases reuse it
        // because a refused save leaves it in the grid.
        const int row = staff->rows().rowCount() > 1 ? 1 : staff->appendRow();
        // Typing the name first sets a login, so the following DLMC edit is what replaces it.
        type(row, QStringLiteral("MC"), QStringLiteral("张三"));
        type(row, QStringLiteral("DLMC"), c.login);
        EXPECT_EQ(staff->save(), c.saved);
        if (!c.saved) {
            EXPECT_EQ(messages.lastText(), QStringLiteral("当前行[登录名称]已被员工[赵四]使用，请换一个！"));
        }
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT DLMC FROM BM_YG WHERE BM = '002'")).toString(),
              QStringLiteral("ZSAN"));
}

// The listed columns must match this exact order and leave out MM and QX_CD. Saving an edited row
// keeps the stored MM and QX_CD values, and the new employee 002 gets an MM that isPasswordHash
// accepts.
TEST_P(EmployeeControllerTest, PasswordsAndRightsStayOutOfTheListAndANewcomerGetsAHashedEmptyPassword)
{
    db().exec(QStringLiteral(
        "INSERT INTO BM_YG (BM, MC, DLMC, QY_FLAG, MM, QX_CD) VALUES ('001', '赵四', 'ZS', 'T', 'secret-hash', 'ZL')"));
    staff->load();
    QStringList shown;
    for (int f = 0; f < staff->rows().fieldCount(); ++f)
        if (const DataField &field = staff->rows().field(f); field.visible && !field.concealed)
            shown << field.name;
    EXPECT_EQ(shown, (QStringList{QStringLiteral("BM"), QStringLiteral("MC"), QStringLiteral("XB"),
                                  QStringLiteral("SR"), QStringLiteral("DH"), QStringLiteral("DZ"),
                                  QStringLiteral("ZWMC"), QStringLiteral("DLMC"), QStringLiteral("MRCK"),
                                  QStringLiteral("MRCKMC"), QStringLiteral("DJ_OWN"), QStringLiteral("DJ_GLOBAL"),
                                  QStringLiteral("BB_OWN"), QStringLiteral("BB_GLOBAL"), QStringLiteral("QY_FLAG")}));
    EXPECT_TRUE(staff->rows().text(0, QStringLiteral("MM")).isEmpty()) << "the stored password is not read";

    type(0, QStringLiteral("DH"), QStringLiteral("123"));
    const int row = staff->appendRow();
    type(row, QStringLiteral("MC"), QStringLiteral("王五"));
    ASSERT_TRUE(staff->save());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT MM FROM BM_YG WHERE BM = '001'")).toString(),
              QStringLiteral("secret-hash"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT QX_CD FROM BM_YG WHERE BM = '001'")).toString(), QStringLiteral("ZL"));
    EXPECT_TRUE(isPasswordHash(db().scalar(QStringLiteral("SELECT MM FROM BM_YG WHERE BM = '002'")).toString()));
}

// The ZW and MRCKMC codes appear as names in ZWMC and MRCKMC. Typing a position name stores its
// code, so choosing 库管 sets ZW from 01 to 02, and save writes that code.
TEST_P(EmployeeControllerTest, PositionAndWarehouseShowTheirNamesAndANameChoosesTheCode)
{
    db().exec(QStringLiteral("INSERT INTO BM_ZW (BM, MC, QY_FLAG) VALUES ('01', '经理', 'T'), ('02', '库管', 'T')"));
    db().exec(QStringLiteral("INSERT INTO BM_CK (BM, MC, FL, CC, QY_FLAG) VALUES ('01', '总库', '*', 0, 'T')"));
    db().exec(QStringLiteral(
        "INSERT INTO BM_YG (BM, MC, DLMC, ZW, MRCK, QY_FLAG) VALUES ('001', '赵四', 'ZS', '01', '01', 'T')"));
    staff->load();
    EXPECT_EQ(text(0, QStringLiteral("ZWMC")), QStringLiteral("经理"));
    // The warehouse name is compared trimmed, so surrounding blanks in the shown text do not
    // matter.
    EXPECT_EQ(text(0, QStringLiteral("MRCKMC")).trimmed(), QStringLiteral("总库"));
    type(0, QStringLiteral("ZWMC"), QStringLiteral("库管"));
    EXPECT_EQ(text(0, QStringLiteral("ZW")), QStringLiteral("02"));
    ASSERT_TRUE(staff->save());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT ZW FROM BM_YG WHERE BM = '001'")).toString(), QStringLiteral("02"));
}

// Employee 001 is named in RKD_ZB.JBRBM, so deleteRow refuses it with a message, while the
// unreferenced 002 is deleted.
TEST_P(EmployeeControllerTest, AnEmployeeNamedByADocumentStays)
{
    db().exec(QStringLiteral(
        "INSERT INTO BM_YG (BM, MC, DLMC, QY_FLAG) VALUES ('001', '赵四', 'ZS', 'T'), ('002', '钱五', 'QW', 'T')"));
    db().exec(QStringLiteral("INSERT INTO RKD_ZB (ID, JBRBM) VALUES ('RK1', '001')"));
    staff->load();
    EXPECT_FALSE(staff->deleteRow(0));
    EXPECT_EQ(messages.lastText(), QStringLiteral("该[员工]在[入库单]中已使用，不能删除！"));
    EXPECT_TRUE(staff->deleteRow(1));
}

// TEST_P tests run only once the parameterised suite is instantiated.
INSTANTIATE_ON_BOTH_ENGINES(EmployeeControllerTest);

} // namespace
