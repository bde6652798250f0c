/*
 * Tests that a stale save is refused when two sessions on separate connections edit one stock-in.
 * The later save must fail with a message and leave the stored rows as the first save wrote them,
 * until its session reopens the document. The other session shares login and ui with the fixture's
 * session but keeps its own message sink, so each operator's messages are checked apart. Further
 * tests count line writes with a database trigger, showing that unchanged lines are not rewritten
 * and that sorted lines are renumbered in the order shown.
 */
#include "depotrix/documents/tests/DocumentFixture.h"
#include "depotrix/shell/data/RowWriter.h"

#include "common/Database.h"
#include "common/SqlValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace {

using documentstest::DocumentTest;
using Open = DocumentSession::OpenOutcome;
using Save = DocumentSession::SaveKind;

// The one stock-in number that both sessions open.
const QString kNumber = QStringLiteral("240310001100001");

// Two operators on one stock-in, each in a session of their own connection.
class DocumentSaveConflictTest : public DocumentTest {
protected:
    void prepare() override
    {
        DocumentTest::prepare();
        // A second connection to the same scratch database, so each session reads and writes
        // through a connection of its own.
        otherConnection = scratch().openAnother();
        other = std::make_unique<DocumentSession>(*otherConnection, login, otherMessages, ui,
                                                  kindTraits(DocumentKind::StockIn));
    }
    // Returns the stored lines as XH:SL pairs in XH order, with quantities read through toDecimal
    // at two places, e.g. 1:5 2:2.
    QString storedQuantities()
    {
        QSqlQuery q = db().exec(QStringLiteral("SELECT XH, SL FROM RKD_MX WHERE ID = ? ORDER BY XH"), {kNumber});
        QStringList lines;
        while (q.next())
            lines << q.value(0).toString() + u':' + toDecimal(q.value(1), 2).toString();
        return lines.join(u' ');
    }
    // Counts every row written to the stock-in lines from now on.
    void countLineWrites()
    {
        db().exec(QStringLiteral("CREATE TABLE LINE_WRITES (N INTEGER)"));
        // SQLite gets one trigger per statement kind. The other engine gets a plpgsql function and
        // one FOR EACH ROW trigger covering all three. Either way, each written row adds one row
        // to LINE_WRITES.
        if (GetParam() == Engine::SQLite) {
            for (const char *event : {"INSERT", "UPDATE", "DELETE"})
                db().exec(
                    QStringLiteral(
                        "CREATE TRIGGER COUNT_%1 AFTER %1 ON RKD_MX BEGIN INSERT INTO LINE_WRITES VALUES (1); END")
                        .arg(QString::fromLatin1(event)));
        } else {
            db().exec(QStringLiteral("CREATE FUNCTION count_line_write() RETURNS trigger LANGUAGE plpgsql AS "
                                     "$$ BEGIN INSERT INTO LINE_WRITES VALUES (1); RETURN NULL; END $$"));
            db().exec(QStringLiteral("CREATE TRIGGER COUNT_WRITES AFTER INSERT OR UPDATE OR DELETE ON RKD_MX "
                                     "FOR EACH ROW EXECUTE FUNCTION count_line_write()"));
        }
    }
    int lineWrites() { return count(QStringLiteral("SELECT COUNT(*) FROM LINE_WRITES")); }
    // Lines of goods A001 with these quantities, after the ones the session holds.
    static void appendLines(DocumentSession &d, std::initializer_list<const char *> quantities)
    {
        for (const char *quantity : quantities) {
            const int row = d.lineEntry().appendLine();
            ASSERT_TRUE(d.lineEntry().userEdit(row, QStringLiteral("SPBM"), QStringLiteral("A001")));
            ASSERT_TRUE(d.lineEntry().userEdit(row, QStringLiteral("SL"), QString::fromLatin1(quantity)));
        }
    }

    // Members are destroyed in reverse order, so other goes before otherMessages and before the
    // connection it was built on.
    std::unique_ptr<Database> otherConnection;
    RecordingMessageSink otherMessages;
    std::unique_ptr<DocumentSession> other;
};

TEST_P(DocumentSaveConflictTest, TheSecondOfTwoOperatorsChangingOneLineIsRefusedAndWritesNothing)
{
    auto s = session();
    saveStockIn(*s, kNumber, 1);
    appendLines(*s, {"2"});
    ASSERT_TRUE(s->save(Save::Explicit)) << messages.lastText().toStdString();
    struct Case {
        const char *label;
        const char *first; // the first operator's quantity
        bool otherDeletes; // else the other types 9
    } cases[] = {{"edit-edit", "5", false}, {"edit-delete", "6", true}};
    for (const Case &c : cases) {
        // Reopening each pass brings the first session up to the previous pass's save. other
        // reopens too, so it is this pass's first save that makes its version stale.
        ASSERT_EQ(s->open(kNumber), Open::Opened);
        ASSERT_EQ(other->open(kNumber), Open::Opened);
        ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SL"), QString::fromLatin1(c.first)));
        if (c.otherDeletes)
            ASSERT_TRUE(other->lineEntry().deleteLine(0));
        else
            ASSERT_TRUE(other->lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("9")));
        ASSERT_TRUE(s->save(Save::Explicit)) << messages.lastText().toStdString();

        EXPECT_FALSE(other->save(Save::Explicit)) << c.label;
        EXPECT_EQ(otherMessages.lastText(), QStringLiteral("保存失败！原因：该单已被其他用户修改，请重新打开该单！"))
            << c.label;
        // The first operator's quantity survives: 1:5 2:2 in the first case, 1:6 2:2 in the
        // second.
        EXPECT_EQ(storedQuantities(), QStringLiteral("1:%1 2:2").arg(QString::fromLatin1(c.first))) << c.label;
        // The refused save keeps the other session's edits pending, so nothing typed is lost.
        EXPECT_TRUE(other->hasPendingChanges()) << c.label << ": the edits stay";
    }

    // Reopened, the other operator's save goes through.
    ASSERT_EQ(other->open(kNumber), Open::Opened);
    ASSERT_TRUE(other->lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("9")));
    ASSERT_TRUE(other->save(Save::Explicit)) << otherMessages.lastText().toStdString();
    EXPECT_EQ(storedQuantities(), QStringLiteral("1:9 2:2"));
}

// The rows the other operator writes are untouched by the first one's change: only the version read
// on opening (every stored value of header and lines) can tell that the document changed.
TEST_P(DocumentSaveConflictTest, AChangeElsewhereInTheDocumentRefusesTheSecondSave)
{
    auto s = session();
    saveStockIn(*s, kNumber, 1);
    appendLines(*s, {"2"});
    ASSERT_TRUE(s->save(Save::Explicit)) << messages.lastText().toStdString();
    struct Case {
        const char *label;
        std::function<void(DocumentSession &)> change;
    };
    // An ASSERT inside these lambdas returns only from the lambda, not from the test.
    const Case cases[] = {
        {"the remark", [](DocumentSession &d) { d.setRemark(QStringLiteral("改过")); }},
        {"another line",
         [](DocumentSession &d) { ASSERT_TRUE(d.lineEntry().userEdit(1, QStringLiteral("SL"), QStringLiteral("7"))); }},
        {"a line added",
         [](DocumentSession &d) {
             const int row = d.lineEntry().appendLine();
             ASSERT_TRUE(d.lineEntry().userEdit(row, QStringLiteral("SPBM"), QStringLiteral("A001")));
             ASSERT_TRUE(d.lineEntry().userEdit(row, QStringLiteral("SL"), QStringLiteral("3")));
         }},
        {"a line deleted", [](DocumentSession &d) { ASSERT_TRUE(d.lineEntry().deleteLine(d.lines().rowCount() - 1)); }},
    };
    // Both sessions reopen each pass, so the first builds on the earlier cases' changes, while
    // other starts from the state just before this case's change.
    for (const Case &c : cases) {
        ASSERT_EQ(s->open(kNumber), Open::Opened);
        ASSERT_EQ(other->open(kNumber), Open::Opened);
        c.change(*s);
        ASSERT_TRUE(s->save(Save::Explicit)) << c.label << ": " << messages.lastText().toStdString();
        ASSERT_TRUE(other->lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("9")));

        EXPECT_FALSE(other->save(Save::Explicit)) << c.label;
        EXPECT_EQ(otherMessages.lastText(), QStringLiteral("保存失败！原因：该单已被其他用户修改，请重新打开该单！"))
            << c.label;
        EXPECT_TRUE(storedQuantities().startsWith(QStringLiteral("1:1 "))) << c.label;
    }
}

// What an operator does to the lines held (a deletion, an edit) is no change by another; a change by
// another is still told apart through it.
TEST_P(DocumentSaveConflictTest, DeletedLinesAreComparedAsTheyWereRead)
{
    auto s = session();
    saveStockIn(*s, kNumber, 1);
    appendLines(*s, {"2", "3"});
    ASSERT_TRUE(s->save(Save::Explicit)) << messages.lastText().toStdString();
    const auto deleteAndChange = [](DocumentSession &d, const char *quantity) {
        ASSERT_TRUE(d.lineEntry().deleteLine(2));
        ASSERT_TRUE(d.lineEntry().userEdit(0, QStringLiteral("SL"), QString::fromLatin1(quantity)));
    };
    ASSERT_EQ(s->open(kNumber), Open::Opened);
    ASSERT_EQ(other->open(kNumber), Open::Opened);
    deleteAndChange(*other, "8");
    ASSERT_TRUE(other->save(Save::Explicit)) << otherMessages.lastText().toStdString();
    EXPECT_EQ(storedQuantities(), QStringLiteral("1:8 2:2"));

    deleteAndChange(*s, "5");
    EXPECT_FALSE(s->save(Save::Explicit));
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存失败！原因：该单已被其他用户修改，请重新打开该单！"));
    EXPECT_EQ(storedQuantities(), QStringLiteral("1:8 2:2"));
}

TEST_P(DocumentSaveConflictTest, TheSecondRemarkOnAnAuditedDocumentIsRefused)
{
    // After auditing through FlagOnlyAuditor, the refusal of the second remark carries RowWriter's
    // stale-row message instead of the document-changed message.
    documentstest::FlagOnlyAuditor auditor;
    auto s = session(DocumentKind::StockIn, &auditor);
    saveStockIn(*s, kNumber);
    ASSERT_TRUE(s->audit());
    ASSERT_EQ(other->open(kNumber), Open::Opened);
    s->setRemark(QStringLiteral("已到货"));
    other->setRemark(QStringLiteral("未到货"));
    ASSERT_TRUE(s->save(Save::Explicit)) << messages.lastText().toStdString();

    EXPECT_FALSE(other->save(Save::Explicit));
    EXPECT_EQ(otherMessages.lastText(), QStringLiteral("保存失败！原因：") + RowWriter::staleRowMessage());
    const auto storedRemark = [&] {
        return db().scalar(QStringLiteral("SELECT BZ FROM RKD_ZB WHERE ID = ?"), {kNumber}).toString();
    };
    EXPECT_EQ(storedRemark(), QStringLiteral("已到货"));

    // The operator's own second remark, and the other's after reopening, are saved.
    s->setRemark(QStringLiteral("已到货，已验收"));
    // The first session's own save made its version current, so its second remark saves without
    // reopening.
    ASSERT_TRUE(s->save(Save::Explicit)) << messages.lastText().toStdString();
    ASSERT_EQ(other->open(kNumber), Open::Opened);
    other->setRemark(QStringLiteral("未到货"));
    ASSERT_TRUE(other->save(Save::Explicit)) << otherMessages.lastText().toStdString();
    EXPECT_EQ(storedRemark(), QStringLiteral("未到货"));
}

TEST_P(DocumentSaveConflictTest, SavingFiveThousandUnchangedLinesWritesNoLine)
{
    auto s = session();
    saveStockIn(*s, kNumber, 2);
    // The saved line copied 4,999 times, as the session wrote it.
    QStringList columns;
    // Collects every stored column except XH, compared case-insensitively, so the copies take
    // their XH from the bound value instead.
    for (int f = 0; f < s->lines().fieldCount(); ++f)
        if (s->lines().field(f).stored
            && s->lines().field(f).name.compare(QStringLiteral("XH"), Qt::CaseInsensitive) != 0)
            columns << s->lines().field(f).name;
    {
        // One transaction holds the 4,999 inserts, and the prepared copy is bound per row with the
        // new XH and the number.
        Transaction tx(db());
        QSqlQuery copy = db().prepare(
            QStringLiteral("INSERT INTO RKD_MX (XH, %1) SELECT ?, %1 FROM RKD_MX WHERE ID = ? AND XH = 1")
                .arg(columns.join(QStringLiteral(", "))));
        for (int xh = 2; xh <= 5000; ++xh)
            db().execPrepared(copy, {xh, kNumber});
        tx.commit();
    }
    ASSERT_EQ(s->open(kNumber), Open::Opened);
    ASSERT_EQ(s->lines().rowCount(), 5000);
    ASSERT_TRUE(s->save(Save::Explicit)) << messages.lastText().toStdString(); // the header's totals follow the lines
    // Reopened so the session holds what was just saved before any writes are counted.
    ASSERT_EQ(s->open(kNumber), Open::Opened);

    // Counting starts after the totals save, so only later saves' line writes are counted.
    countLineWrites();
    ASSERT_TRUE(s->save(Save::Explicit)) << messages.lastText().toStdString();
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    // Saving an unchanged document of 5,000 lines still reports success, but writes no line.
    EXPECT_EQ(lineWrites(), 0);

    // One changed line is one write.
    ASSERT_TRUE(s->lineEntry().userEdit(4321, QStringLiteral("SL"), QStringLiteral("3")));
    ASSERT_TRUE(s->save(Save::Explicit)) << messages.lastText().toStdString();
    EXPECT_EQ(lineWrites(), 1);
}

// Lines sorted by a column's title are saved in the order shown, numbered anew.
TEST_P(DocumentSaveConflictTest, LinesSortedByATitleAreSavedInTheOrderShown)
{
    auto s = session();
    saveStockIn(*s, kNumber, 1);
    appendLines(*s, {"2", "3"});
    ASSERT_TRUE(s->save(Save::Explicit)) << messages.lastText().toStdString();
    ASSERT_EQ(s->open(kNumber), Open::Opened);
    s->lines().sort(s->lines().fieldIndex(QStringLiteral("XH")), Qt::DescendingOrder);
    ASSERT_TRUE(s->lineEntry().userEdit(0, QStringLiteral("SL"), QStringLiteral("4")));
    EXPECT_TRUE(s->save(Save::Explicit)) << messages.lastText().toStdString();
    EXPECT_EQ(storedQuantities(), QStringLiteral("1:4 2:2 3:1"));
}

// Runs each case once per engine; countLineWrites picks its trigger syntax through GetParam.
INSTANTIATE_ON_BOTH_ENGINES(DocumentSaveConflictTest);

} // namespace
