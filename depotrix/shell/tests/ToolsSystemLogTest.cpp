/*
 * Checks the system-log tool in three parts. SystemLogFilter decides from a column choice and a
 * text whether an entry passes, and systemLogPrintRequest and systemLogExcelTitle build the print
 * and spreadsheet titles. SystemLog reads GG_LOG for a span of days into a model, and
 * SystemLogFilterModel sits over that model and keeps filtering when a new period is read. The
 * database fixture seeds five entries around a one-day period and checks boundaries, ordering,
 * clearing and failure through a message sink.
 */
#include "depotrix/shell/tools/SystemLog.h"
#include "depotrix/shell/tools/SystemLogFilter.h"

#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

// One log row as plain strings; accepts hands these to the filter by column name.
struct LogEntry {
    const char *bm;
    const char *mc;
    const char *content;
    const char *computerName;
    const char *computerIp;
};

bool accepts(const SystemLogFilter &filter, const LogEntry &entry)
{
    const QHash<QString, QString> columns = {
        {QStringLiteral("BM"), QString::fromUtf8(entry.bm)},
        {QStringLiteral("MC"), QString::fromUtf8(entry.mc)},
        {QStringLiteral("CONTENT"), QString::fromUtf8(entry.content)},
        {QStringLiteral("COMPUTER_NAME"), QString::fromUtf8(entry.computerName)},
        {QStringLiteral("COMPUTER_IP"), QString::fromUtf8(entry.computerIp)},
    };
    // The filter pulls each column through the callback by name, and a name missing from the hash
    // yields an empty string.
    return filter.accepts([&columns](const QString &column) { return columns.value(column); });
}

TEST(SystemLogFilter, TheCodeMatchesFromItsStartTheOtherColumnsAnywhere)
{
    const LogEntry code0512{"0512", "张三", "进入系统", "PC-A", "10.0.0.1"};
    const LogEntry code1005{"1005", "李四", "退出系统", "PC-B", "10.0.0.2"};
    const LogEntry name05{"0001", "王05", "进入系统", "PC-C", "10.0.0.3"};
    const LogEntry content05{"0002", "赵六", "删除单据05", "PC-D", "10.0.0.4"};
    const LogEntry host05{"0003", "孙七", "进入系统", "pc-05", "10.0.0.5"};
    const LogEntry ip05{"0004", "周八", "进入系统", "PC-E", "192.168.0.5"};
    const LogEntry quoted{"0005", "O'Neil", "改'价'", "PC-F", "10.0.0.6"};

    // The code choice matches from the start of the value, so 05 keeps 0512 but not 1005. Other
    // choices match anywhere, and 全部 keeps an entry if any column matches, with the code still
    // matched from its start. An empty text keeps everything, letter case is ignored, and a quote
    // is an ordinary character.
    const struct {
        const char *choice;
        const char *text;
        const LogEntry *entry;
        bool kept;
    } cases[] = {
        {"员工编码", "05", &code0512, true},    {"员工编码", "05", &code1005, false},
        {"员工编码", "", &code1005, true},      {"员工名称", "05", &name05, true},
        {"员工名称", "05", &code0512, false},   {"员工名称", "张", &code0512, true},
        {"操作内容", "单据", &content05, true}, {"操作内容", "单据", &code0512, false},
        {"计算机名称", "PC-05", &host05, true}, {"计算机名称", "PC-05", &ip05, false},
        {"计算机IP", "168", &ip05, true},       {"计算机IP", "168", &host05, false},
        {"全部", "05", &code0512, true},        {"全部", "05", &code1005, false},
        {"全部", "05", &name05, true},          {"全部", "05", &content05, true},
        {"全部", "05", &host05, true},          {"全部", "0.5", &ip05, true},
        {"全部", "", &code1005, true},          {"全部", "'", &quoted, true},
        {"全部", "'", &code0512, false},        {"员工名称", "o'n", &quoted, true},
        {"操作内容", "'价'", &quoted, true},
    };
    for (const auto &c : cases) {
        const SystemLogFilter filter{QString::fromUtf8(c.choice), QString::fromUtf8(c.text)};
        EXPECT_EQ(accepts(filter, *c.entry), c.kept) << c.choice << " / " << c.text << " / " << c.entry->bm;
    }
}

TEST(SystemLogFilter, OffersAllThenTheFiveColumns)
{
    // 全部 comes first, followed by the five column choices in this fixed order.
    EXPECT_EQ(SystemLogFilter::choices(),
              (QStringList{QStringLiteral("全部"), QStringLiteral("员工编码"), QStringLiteral("员工名称"),
                           QStringLiteral("操作内容"), QStringLiteral("计算机名称"), QStringLiteral("计算机IP")}));
}

TEST(SystemLogPrint, TitlesCarryTheCaptionTheServerDateAndThePeriod)
{
    // The title joins the caption with the server date in compact form. The page header gives the
    // period in dashed form, the footer gives the server date, and paper number 9 is fixed, which
    // paperFromWindowsNumber maps to A4.
    const TablePrintRequest request = systemLogPrintRequest(QStringLiteral("系统日志"), QDate(2024, 3, 5),
                                                            QDate(2024, 3, 1), QDate(2024, 3, 2));
    EXPECT_EQ(request.title, QStringLiteral("系统日志-20240305"));
    EXPECT_EQ(request.pageHeader, QStringLiteral("日期范围:2024-03-01至2024-03-02"));
    EXPECT_EQ(request.pageFooter, QStringLiteral("制表日期：2024-03-05"));
    EXPECT_EQ(request.paperNumber, 9);

    // The spreadsheet title uses the same caption-and-date text with a fixed font and size.
    const ExcelTitle title = systemLogExcelTitle(QStringLiteral("系统日志"), QDate(2024, 3, 5));
    EXPECT_EQ(title.text, QStringLiteral("系统日志-20240305"));
    EXPECT_EQ(title.fontName, QStringLiteral("黑体"));
    EXPECT_EQ(title.fontSize, 18);
}

class SystemLogTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        // Seeds one entry at the last second before the queried day, three spanning that day from
        // its first second to its last, and one at the first second after it.
        db().exec(QStringLiteral("DELETE FROM GG_LOG"));
        add("0001", "2024-02-29 23:59:59", "前一天");
        add("0512", "2024-03-01 00:00:00", "进入系统");
        add("1005", "2024-03-01 12:30:00", "删除单据05");
        add("0513", "2024-03-01 23:59:59", "退出系统");
        add("0002", "2024-03-02 00:00:00", "后一天");
    }

    void add(const char *code, const char *time, const char *content)
    {
        // Every entry shares the same name, host and address, so entries differ only by code, time
        // and content.
        db().exec(QStringLiteral("INSERT INTO GG_LOG (BM, MC, LOGIN_TIME, CONTENT, COMPUTER_NAME, COMPUTER_IP) "
                                 "VALUES (?, ?, ?, ?, ?, ?)"),
                  {QString::fromUtf8(code), QStringLiteral("员工"), QString::fromUtf8(time), QString::fromUtf8(content),
                   QStringLiteral("PC"), QStringLiteral("10.0.0.1")});
    }

    // Reads column 0 of each row in row order, so the comparisons check order as well as
    // membership.
    QStringList codes(const QAbstractItemModel &model)
    {
        QStringList list;
        for (int row = 0; row < model.rowCount(); ++row)
            list << model.index(row, 0).data().toString();
        return list;
    }

    int stored() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM GG_LOG")).toInt(); }

    RecordingMessageSink sink;
};

TEST_P(SystemLogTest, APeriodRunsFromTheFirstDaysStartToTheLastDaysEndNewestFirst)
{
    SystemLog log(db(), sink);
    // A new SystemLog stays closed until a query succeeds.
    EXPECT_FALSE(log.isOpen());
    ASSERT_TRUE(log.query(QDate(2024, 3, 1), QDate(2024, 3, 1)));
    EXPECT_TRUE(log.isOpen());
    // Both boundary entries, at the day's first and last second, are included, the neighbours are
    // excluded, and rows come newest first.
    EXPECT_EQ(codes(log), (QStringList{QStringLiteral("0513"), QStringLiteral("1005"), QStringLiteral("0512")}));
    EXPECT_EQ(log.displayText(0, log.fieldIndex(QStringLiteral("LOGIN_TIME"))), QStringLiteral("2024-03-01 23:59:59"));
    // The stored caption splits into two parts with |, while the filter model's header shows them
    // joined.
    EXPECT_EQ(log.field(QStringLiteral("BM")).caption(), QStringLiteral("员工|编码"));
    EXPECT_TRUE(sink.messages.isEmpty());

    // A wider period reads all five rows, and from and to report the period that was asked for.
    ASSERT_TRUE(log.query(QDate(2024, 2, 29), QDate(2024, 3, 2)));
    EXPECT_EQ(log.rowCount(), 5);
    EXPECT_EQ(log.from(), QDate(2024, 2, 29));
    EXPECT_EQ(log.to(), QDate(2024, 3, 2));
}

TEST_P(SystemLogTest, TheFilterModelLeavesThePrintAndExportTheEntriesThatPass)
{
    SystemLog log(db(), sink);
    ASSERT_TRUE(log.query(QDate(2024, 3, 1), QDate(2024, 3, 1)));
    // The filter model wraps the log, and each setFilter refilters the current rows, keeping their
    // newest-first order.
    SystemLogFilterModel filtered(log);
    filtered.setFilter({QStringLiteral("员工编码"), QStringLiteral("05")});
    EXPECT_EQ(codes(filtered), (QStringList{QStringLiteral("0513"), QStringLiteral("0512")}));
    filtered.setFilter({QStringLiteral("全部"), QStringLiteral("05")});
    // 全部 with 05 also keeps 1005, since its content contains 05 even though its code does not
    // start with it.
    EXPECT_EQ(codes(filtered), (QStringList{QStringLiteral("0513"), QStringLiteral("1005"), QStringLiteral("0512")}));
    filtered.setFilter({QStringLiteral("操作内容"), QStringLiteral("系统")});
    EXPECT_EQ(codes(filtered), (QStringList{QStringLiteral("0513"), QStringLiteral("0512")}));
    EXPECT_EQ(filtered.headerData(0, Qt::Horizontal).toString(), QStringLiteral("员工编码"));

    // A new period is filtered the same way.
    ASSERT_TRUE(log.query(QDate(2024, 2, 29), QDate(2024, 3, 2)));
    // The wider period adds two entries, but neither content contains 系统, so the same two pass.
    EXPECT_EQ(codes(filtered), (QStringList{QStringLiteral("0513"), QStringLiteral("0512")}));
}

TEST_P(SystemLogTest, ClearingAsksFirstThenEmptiesTheLogAndReadsThePeriodAgain)
{
    SystemLog log(db(), sink);
    ASSERT_TRUE(log.query(QDate(2024, 3, 1), QDate(2024, 3, 1)));

    // The sink answers the confirmation with No, so clearAll returns false, the question defaults
    // to No, and both the stored rows and the loaded rows stay.
    sink.replies = {MsgNo};
    EXPECT_FALSE(log.clearAll());
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_EQ(sink.messages.last().text, QStringLiteral("您确信要清空日志吗?\r\r日志被清空后将不能再恢复！"));
    EXPECT_EQ(sink.messages.last().defaultButton, MsgNo);
    EXPECT_EQ(stored(), 5);
    EXPECT_EQ(log.rowCount(), 3);

    // After Yes the table is emptied and the period is read again, so the log stays open with zero
    // rows.
    sink.replies = {MsgYes};
    EXPECT_TRUE(log.clearAll());
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(log.rowCount(), 0);
    EXPECT_TRUE(log.isOpen());
}

TEST_P(SystemLogTest, AFailedQueryIsToldAndLeavesTheListClosed)
{
    SystemLog log(db(), sink);
    // Dropping the table after construction makes the first query fail: it returns false, the log
    // stays closed, and one message with the failure prefix is sent.
    db().exec(QStringLiteral("DROP TABLE GG_LOG"));
    EXPECT_FALSE(log.query(QDate(2024, 3, 1), QDate(2024, 3, 1)));
    EXPECT_FALSE(log.isOpen());
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_TRUE(sink.lastText().startsWith(QStringLiteral("汇总失败！原因："))) << sink.lastText().toStdString();
}

INSTANTIATE_ON_BOTH_ENGINES(SystemLogTest);

} // namespace
