/*
 * Covers four tool windows on an account-set database on the SQLite engine only: the system log,
 * the SQL console, the tips memo and the goods data check. prepare resets GG_LOG to three entries
 * whose codes 0512, 1005 and 0513 let the filter text "05" keep two of them. Each test drives its
 * window through the accessors the window exposes, then checks the window's widgets, the database
 * rows and the messages recorded by the sink.
 */
#include "depotrix/shell/ui/tools/GoodsDataCheckDialog.h"
#include "depotrix/shell/ui/tools/SqlConsoleForm.h"
#include "depotrix/shell/ui/tools/SystemLogForm.h"
#include "depotrix/shell/ui/tools/TipsForm.h"

#include "depotrix/shell/session/LoginState.h"
#include "depotrix/shell/tools/SystemLog.h"
#include "depotrix/shell/tools/SystemLogFilter.h"
#include "depotrix/shell/tools/TipsList.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableView>
#include <QTextCodec>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

class ToolFormsTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        db().exec(QStringLiteral("DELETE FROM GG_LOG"));
        for (const char *code : {"0512", "1005", "0513"})
            db().exec(
                QStringLiteral("INSERT INTO GG_LOG (BM, MC, LOGIN_TIME, CONTENT) VALUES (?, '员工', ?, '进入系统')"),
                {QString::fromUtf8(code), QStringLiteral("2024-03-01 08:00:00")});
    }

    // Reads the codes of the rows the grid does not hide, taking dataset row n as view row n, and
    // sorts them so the result does not depend on the grid's order.
    static QStringList shownCodes(SystemLogForm &form)
    {
        QStringList codes;
        for (int row = 0; row < form.log().rowCount(); ++row)
            if (!form.grid().view()->isRowHidden(row))
                codes << form.log().text(row, QStringLiteral("BM"));
        codes.sort();
        return codes;
    }

    static void pressEnter(QWidget &widget)
    {
        // The key goes straight to the given widget, whatever has the focus.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(&widget, &press);
    }

    RecordingMessageSink sink;
};

TEST_P(ToolFormsTest, TheLogWindowStartsAtTheServerDateAndHidesWhatTheFilterDoesNotKeep)
{
    // Both pickers start at the date passed in, and the log stays closed until summarize runs.
    SystemLogForm form(db(), QDate(2024, 3, 1), sink);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("系统日志"));
    EXPECT_EQ(form.fromPicker().date(), QDate(2024, 3, 1));
    EXPECT_EQ(form.toPicker().date(), QDate(2024, 3, 1));
    EXPECT_FALSE(form.log().isOpen());
    form.summarize();
    ASSERT_EQ(form.log().rowCount(), 3);

    form.filterChoice().setCurrentText(QStringLiteral("员工编码"));
    form.filterText().setText(QStringLiteral("05"));
    // Rows that fail the filter are hidden, not removed, while filtered() counts only those it
    // keeps.
    EXPECT_EQ(shownCodes(form), (QStringList{QStringLiteral("0512"), QStringLiteral("0513")}));
    EXPECT_EQ(form.filtered().rowCount(), 2);

    // Sorting by a title moves the entries; the filter follows them.
    form.grid().sortByColumnTitle(0);
    EXPECT_EQ(shownCodes(form), (QStringList{QStringLiteral("0512"), QStringLiteral("0513")}));
    EXPECT_TRUE(form.grid().view()->isRowHidden(2));

    // Another field choice starts with an empty text.
    form.filterChoice().setCurrentText(QStringLiteral("全部"));
    EXPECT_TRUE(form.filterText().text().isEmpty());
    EXPECT_EQ(shownCodes(form).size(), 3);

    // clearLog asks first; the queued yes lets it empty both the grid and GG_LOG.
    sink.replies = {MsgYes};
    form.clearLog();
    EXPECT_EQ(form.log().rowCount(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM GG_LOG")).toInt(), 0);
}

TEST_P(ToolFormsTest, EnterRunsTheConsoleInputAndEachOutcomeFollowsAnEmptyLine)
{
    LoginState clerk;
    clerk.currentLoginName = QStringLiteral("zhang");
    // The scratch folder is where the console opens and saves its files.
    SqlConsoleForm form(db(), clerk, sink, scratch().folder());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("迷你分析器"));
    form.input().setPlainText(QStringLiteral("1+2"));
    // Enter runs the input and leaves it in place; the output shows the expression followed by its
    // result.
    pressEnter(form.input());
    EXPECT_EQ(form.input().toPlainText(), QStringLiteral("1+2"));
    EXPECT_EQ(form.output().toPlainText(), QStringLiteral("1+2=3"));

    form.input().setPlainText(QStringLiteral("delete from GG_LOG"));
    form.runInput();
    // The clerk is not an administrator, so the delete is refused in the output after an empty
    // line and all three log rows remain.
    EXPECT_EQ(form.output().toPlainText(), QStringLiteral("1+2=3\n\n您不是[系统管理员]，不能执行此项操作！"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM GG_LOG")).toInt(), 3);

    form.input().clear();
    // Running an empty input adds nothing to the output and shows no message.
    form.runInput();
    EXPECT_EQ(form.output().toPlainText(), QStringLiteral("1+2=3\n\n您不是[系统管理员]，不能执行此项操作！"));
    EXPECT_TRUE(sink.messages.isEmpty());
}

TEST_P(ToolFormsTest, DeleteClearsTheInputWhenItHasTheFocusElseTheOutput)
{
    SqlConsoleForm form(db(), LoginState{}, sink, scratch().folder());
    form.show();
    // The window is made active so that setFocus can take effect.
    QApplication::setActiveWindow(&form);
    form.input().setPlainText(QStringLiteral("1"));
    form.output().setPlainText(QStringLiteral("1=1"));
    form.output().setFocus();
    form.clearFocused();
    EXPECT_EQ(form.input().toPlainText(), QStringLiteral("1"));
    EXPECT_TRUE(form.output().toPlainText().isEmpty());
    form.output().setPlainText(QStringLiteral("1=1"));
    form.input().setFocus();
    // Without keyboard focus the rest of the test would not mean anything, so it is skipped.
    if (!form.input().hasFocus())
        GTEST_SKIP() << "the platform gives no keyboard focus";
    form.clearFocused();
    EXPECT_TRUE(form.input().toPlainText().isEmpty());
    EXPECT_EQ(form.output().toPlainText(), QStringLiteral("1=1"));
}

TEST_P(ToolFormsTest, AConsoleFileInGbkIsReadAndSavedBackUnderItsName)
{
    const QString path = scratch().folder() + QStringLiteral("/查询.txt");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is written in GBK. loadFile decodes it, and the test then reads the saved file
        // back as UTF-8.
        file.write(QTextCodec::codecForName("GBK")->fromUnicode(QStringLiteral("select MC from BM_SP -- 货品")));
    }
    SqlConsoleForm form(db(), LoginState{}, sink, scratch().folder());
    form.loadFile(path);
    EXPECT_EQ(form.input().toPlainText(), QStringLiteral("select MC from BM_SP -- 货品"));
    EXPECT_EQ(form.fileName(), path);

    form.input().setPlainText(QStringLiteral("select BM from BM_SP -- 编码"));
    form.saveFile();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // saveFile writes to the loaded file's own name without asking anything.
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), QStringLiteral("select BM from BM_SP -- 编码"));
    EXPECT_TRUE(sink.messages.isEmpty());

    form.loadFile(scratch().folder() + QStringLiteral("/none.txt"));
    // A file that does not exist is reported with the reason after "打开失败！原因：".
    EXPECT_TRUE(sink.lastText().startsWith(QStringLiteral("打开失败！原因："))) << sink.lastText().toStdString();
}

TEST_P(ToolFormsTest, TheTipsMemoShowsTheAnswerOfTheCurrentQuestion)
{
    db().exec(QStringLiteral("DELETE FROM GG_RJYL"));
    db().exec(QStringLiteral("INSERT INTO GG_RJYL (ID, QUESTION, ANSWER) VALUES ('0001', '问一', '答一')"));
    // The markup in this answer must come through as literal text, not be rendered.
    db().exec(QStringLiteral("INSERT INTO GG_RJYL (ID, QUESTION, ANSWER) VALUES ('0002', '问二', '答<b>二</b>')"));
    TipsForm form(db(), sink);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("日积月累"));
    EXPECT_EQ(form.currentRow(), 0);
    EXPECT_EQ(form.answer().toPlainText(), QStringLiteral("答一"));
    form.moveTo(1);
    EXPECT_EQ(form.answer().toPlainText(), QStringLiteral("答<b>二</b>"));

    form.answer().setPlainText(QStringLiteral("新的回答"));
    // postTip writes the edited memo to the current row, ID 0002.
    form.postTip();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT ANSWER FROM GG_RJYL WHERE ID = '0002'")).toString(),
              QStringLiteral("新的回答"));

    // Deleting the current tip leaves one row, and the memo then shows the remaining answer.
    form.deleteTip();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM GG_RJYL")).toInt(), 1);
    EXPECT_EQ(form.answer().toPlainText(), QStringLiteral("答一"));
    EXPECT_TRUE(sink.messages.isEmpty());
}

TEST_P(ToolFormsTest, TheDataCheckShowsItsReportAsPlainText)
{
    db().exec(QStringLiteral("DELETE FROM BM_SP"));
    // BM_SP is empty, so this line refers to goods X that no longer exist, and its name carries
    // markup that must show literally in the report.
    db().exec(QStringLiteral("INSERT INTO RKD_MX (ID, XH, SPBM, SPMC) VALUES ('R1', 1, 'X', '<i>已删除</i>')"));
    GoodsDataCheckDialog dialog(db(), sink, QStringLiteral("商品"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("商品资料检测"));
    dialog.check();
    EXPECT_TRUE(dialog.report().toPlainText().contains(QStringLiteral("商品编码：X  商品名称：<i>已删除</i>")))
        << dialog.report().toPlainText().toStdString();
    // After a run the progress bar stands at its maximum.
    EXPECT_EQ(dialog.progress().value(), dialog.progress().maximum());
    EXPECT_EQ(sink.lastText(), QStringLiteral("检测完成！"));

    // A second run replaces the report.
    const QString first = dialog.report().toPlainText();
    dialog.check();
    EXPECT_EQ(dialog.report().toPlainText(), first);
}

INSTANTIATE_ON_ENGINE(ToolFormsTest, Engine::SQLite);

} // namespace
