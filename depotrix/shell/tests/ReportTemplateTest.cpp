/*
 * Tests how report templates are written and read. A sample template that sets most fields away
 * from their defaults is written to JSON text and must read back equal. Hand-written text must
 * take defaults for whatever it leaves out. Bad documents must raise a TemplateError whose message
 * contains a given fragment, and syntax errors must give a line and a column. The file readers are
 * checked against kMaxTemplateFileBytes with ordinary files, a link to /dev/zero, and a FIFO fed
 * by a child process. readTemplateFile hands back the raw bytes, while loadTemplateFile also
 * parses them.
 */
#include "depotrix/shell/printing/ReportTemplate.h"

#include "testsupport/LimitedChild.h"
#include "testsupport/QtPrinters.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Returns a fresh, equal value on each call, so the tests below can compare a read result with
// another call. It uses A5 landscape, four different margins, a bold font, combined alignments, a
// framed field with a background, a line item of zero height and a literal item. The detail band
// has three columns, so none of these values can be lost in writing or reading without a test
// noticing.
ReportTemplate sampleTemplate()
{
    ReportTemplate report;
    report.page.paper = QPageSize::A5;
    report.page.orientation = QPageLayout::Landscape;
    report.page.margins = QMarginsF(12, 8, 10.5, 6);

    TemplateItem title;
    title.rect = QRectF(0, 0, 180, 10);
    title.text = QStringLiteral("[TITLE]");
    title.font = FontSpec{QStringLiteral("黑体"), 18, true, false};
    title.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    TemplateItem frame;
    frame.kind = ItemKind::Frame;
    frame.rect = QRectF(0, 0, 180, 12);
    frame.lineWidth = 0.5;
    TemplateItem field;
    field.kind = ItemKind::Field;
    field.rect = QRectF(5, 1, 40, 6);
    field.field = QStringLiteral("SPBM");
    field.alignment = Qt::AlignRight | Qt::AlignBottom;
    field.framed = true;
    field.background = QStringLiteral("silver");
    TemplateItem code;
    code.kind = ItemKind::Barcode;
    code.rect = QRectF(50, 0, 40, 12);
    // The embedded double quotes must survive JSON escaping both ways.
    code.text = QStringLiteral("[BM_SP.\"TM\"]");
    TemplateItem line;
    line.kind = ItemKind::Line;
    line.rect = QRectF(0, 7, 180, 0);
    TemplateItem literal;
    literal.rect = QRectF(0, 0, 50, 5);
    literal.text = QStringLiteral("[不是变量]");
    // The bracketed text would otherwise look like a variable, so plain must be stored and read
    // back for the round trip to stay equal.
    literal.plain = true;

    report.bands = {Band{BandKind::Title, 12, {title, frame}}, Band{BandKind::Detail, 8, {field, code, line}},
                    Band{BandKind::PageFooter, 5, {literal}}};
    // Columns is set after the bands are built, and the written text must show it as "columns": 3.
    report.bands[1].columns = 3;
    return report;
}

TEST(ReportTemplate, WrittenTextReadsBackTheSame)
{
    const ReportTemplate report = sampleTemplate();
    const QByteArray text = writeTemplate(report);
    // The fragments fix the written spelling: the band kind is lower case, and key and value are
    // separated by a colon and a space.
    EXPECT_TRUE(text.contains("\"kind\": \"detail\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"columns\": 3")) << text.toStdString();
    EXPECT_EQ(readTemplate(text), report);
}

TEST(ReportTemplate, HandWrittenTextWithDefaults)
{
    // The band kind is spelled "PageHeader" here, yet band(BandKind::PageHeader) finds it, so band
    // kinds are read without regard to case. The page object is left out entirely.
    const ReportTemplate report = readTemplate(R"({"format": "depotrix-template", "version": 1,
        "bands": [{"kind": "PageHeader", "height": 7,
                   "items": [{"type": "text", "rect": [0, 0, 100, 7], "text": "第[PAGE#]页", "align": "right"}]}]})");
    EXPECT_EQ(report.page.paper, QPageSize::A4);
    EXPECT_EQ(report.page.orientation, QPageLayout::Portrait);
    ASSERT_EQ(report.bands.size(), 1);
    ASSERT_NE(report.band(BandKind::PageHeader), nullptr);
    const TemplateItem &item = report.bands.first().items.first();
    EXPECT_EQ(item.text, QStringLiteral("第[PAGE#]页"));
    // Only "right" was given, and the vertical part defaults to centre.
    EXPECT_EQ(item.alignment, Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(item.font.family, QStringLiteral("宋体"));
    // band() returns nullptr for a kind that has no band.
    EXPECT_EQ(report.band(BandKind::Detail), nullptr);
}

TEST(ReportTemplate, RefusesWhatItCannotPrintWithAMessage)
{
    // Each message is matched with contains, not equality, so only the quoted fragment is fixed.
    // The three columns cases show that 0, a fraction and a numeric string are all refused, so
    // columns must be a true JSON integer.
    const struct {
        const char *text;
        const char *message;
    } cases[] = {
        {"{\"format\": \"depotrix-template\", ", "打印格式文件有误"},
        {"{\"bands\": []}", "这不是本系统的打印格式文件。"},
        {R"({"format": "depotrix-template", "page": {"paper": "A9"}})", "纸张“A9”"},
        {R"({"format": "depotrix-template", "page": {"orientation": "sideways"}})", "纸张方向“sideways”"},
        {R"({"format": "depotrix-template", "bands": [{"kind": "script", "height": 5}]})", "区域类型“script”"},
        {R"({"format": "depotrix-template", "bands": [{"kind": "detail", "height": 0}]})", "高度必须大于0"},
        {R"({"format": "depotrix-template", "bands": [{"kind": "detail", "height": 5, "columns": 0}]})",
         "列数必须是1到10之间的整数"},
        {R"({"format": "depotrix-template", "bands": [{"kind": "detail", "height": 5, "columns": 2.5}]})",
         "列数必须是1到10之间的整数"},
        {R"({"format": "depotrix-template", "bands": [{"kind": "detail", "height": 5, "columns": "3"}]})",
         "列数必须是1到10之间的整数"},
        {R"({"format": "depotrix-template", "bands": [{"kind": "detail", "height": 5,
             "items": [{"type": "sql", "rect": [0, 0, 1, 1]}]}]})",
         "项目类型“sql”"},
        {R"({"format": "depotrix-template", "bands": [{"kind": "detail", "height": 5,
             "items": [{"type": "text", "rect": [0, 0, 1]}]}]})",
         "项目位置应为4个数"},
    };
    // ADD_FAILURE records an accepted case without stopping the loop, so every remaining case
    // still runs.
    for (const auto &c : cases) {
        try {
            readTemplate(QByteArray(c.text));
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const TemplateError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
    }
}

TEST(ReportTemplate, OldDesignerFilesAreNotTemplates)
{
    QTemporaryDir folder;
    const QString old = folder.filePath(QStringLiteral("入库单.frf"));
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("FRF binary");
    file.close();
    try {
        loadTemplateFile(old);
        ADD_FAILURE() << "an .frf file was accepted";
    } catch (const TemplateError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("不是本系统的格式"))) << e.message().toStdString();
    }

    const QString ours = folder.filePath(QStringLiteral("入库单.dpt"));
    QFile own(ours);
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write(writeTemplate(sampleTemplate()));
    own.close();
    EXPECT_EQ(loadTemplateFile(ours), sampleTemplate());
}

// A file far larger than any template is refused before it is read, with its name.
TEST(ReportTemplate, AFileTooLargeForATemplateIsRefusedUnread)
{
    // The file is made exactly one byte over the cap. Because trailing whitespace is valid JSON,
    // size is the only reason left to refuse it.
    QTemporaryDir folder;
    const QString huge = folder.filePath(QStringLiteral("库存汇总表.dpt"));
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray text = writeTemplate(sampleTemplate());
    file.write(text);
    // Spaces after the JSON text: a valid template but for its size.
    ASSERT_TRUE(file.resize(kMaxTemplateFileBytes + 1));
    ASSERT_TRUE(file.seek(text.size()));
    // The spaces run from the end of the JSON to the cap plus one. For example, with a cap of 1000
    // and 300 bytes of text, 701 spaces are written, which makes 1001 bytes.
    file.write(QByteArray(int(kMaxTemplateFileBytes + 1 - text.size()), ' '));
    file.close();
    try {
        loadTemplateFile(huge);
        ADD_FAILURE() << "a file above the cap was read";
    } catch (const TemplateError &e) {
        // The message must carry the full path, not only the file name.
        EXPECT_TRUE(e.message().contains(huge)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("过大"))) << e.message().toStdString();
    }

    // At the cap it is still a template.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Shrinking to exactly kMaxTemplateFileBytes cuts away only spaces, and the file must then
    // load. The cap is therefore inclusive.
    ASSERT_TRUE(file.resize(kMaxTemplateFileBytes));
    file.close();
    EXPECT_EQ(loadTemplateFile(huge), sampleTemplate());
}

// The editor shows lines and columns, so a syntax error is told by them, in words the user reads.
TEST(ReportTemplate, ASyntaxErrorNamesItsLineAndColumn)
{
    // Columns count characters, not UTF-8 bytes. In the second case, `  "format": "仓库", x` puts x
    // at character 19, but at byte 23 because each of the two Chinese characters takes three
    // bytes.
    const struct {
        const char *text;
        const char *message;
    } cases[] = {
        {"{\n  \"format\": \"depotrix-template\"\n  \"page\": {}\n}", "第3行第3列）：缺少逗号“,”或结尾的“}”"},
        {"{\n  \"format\": \"仓库\", x\n}", "第2行第19列"},
        {"{\"format\": \"depotrix-template\",", "第1行第"},
    };
    for (const auto &c : cases) {
        try {
            readTemplate(QByteArray(c.text));
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const TemplateError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
            // The message must not state the error position as a count of characters. Only the
            // line and column wording is wanted.
            EXPECT_FALSE(e.message().contains(QStringLiteral("个字符"))) << e.message().toStdString();
        }
    }
}

// Returns an empty string when readTemplateFile accepts the file. Every contains check on the
// result then fails, which marks the acceptance.
QString refusal(const QString &path)
{
    try {
        readTemplateFile(path);
        return {};
    } catch (const TemplateError &e) {
        return e.message();
    }
}

// Whatever a chosen file is, it is read only up to the cap and must be a template; the refusal names it.
TEST(ReportTemplate, ATemplateFileIsReadBoundedAndMustBeATemplate)
{
    QTemporaryDir folder;
    // The QFile is destroyed when the lambda returns, which flushes and closes the file before it
    // is read.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // 64 KiB of pseudo-random bytes from the fixed seed 83, so a failure can be reproduced.
    // fillRange writes 16384 32-bit words, which covers all 65536 bytes.
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    QRandomGenerator(83).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    // The three files are arbitrary bytes, plain text lines, and valid JSON whose top level is an
    // array and not an object. Each must be refused with its path and the fragment 无法使用.
    for (const QString &path : {write(QStringLiteral("随机.dpt"), noise),
                                write(QStringLiteral("说明.dpt"), QByteArray("库存明细表的格式\n第二行\n")),
                                write(QStringLiteral("数组.dpt"), QByteArray("[1, 2, 3]"))}) {
        const QString message = refusal(path);
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("无法使用"))) << message.toStdString();
    }

    // An endless device has no size to ask: reading stops past the cap.
    const QString endless = folder.filePath(QStringLiteral("无尽.dpt"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), endless));
    // The second call to refusal sits in the failure message, and gtest evaluates that message
    // only when the expectation fails.
    EXPECT_TRUE(refusal(endless).contains(QStringLiteral("过大"))) << refusal(endless).toStdString();

    const QString valid = write(QStringLiteral("入库单.dpt"), writeTemplate(sampleTemplate()));
    // readTemplateFile returns the bytes unchanged, not a parsed template.
    EXPECT_EQ(readTemplateFile(valid), writeTemplate(sampleTemplate()));
}

TEST(ReportTemplate, APipeCarryingMoreThanTheCapIsRefused)
{
    QTemporaryDir folder;
    const QString pipe = folder.filePath(QStringLiteral("管道.dpt"));
    // The FIFO has no size to check, so the cap can only be enforced while reading.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Another program writes 6 MB of a valid template padded with spaces; it ends when the reader stops.
    testsupport::BackgroundChild writer(64 * 1024 * 1024, [&] {
        // Opening a FIFO for writing blocks until a reader opens it. Here that reader is refusal()
        // below.
        QFile out(pipe);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return QStringLiteral("open");
        out.write(writeTemplate(sampleTemplate()));
        const QByteArray spaces(1024 * 1024, ' ');
        // A write returns a negative value once the reader has closed its end, and the lambda then
        // reports "stopped". The "open" result tells a failed open apart from that.
        for (int i = 0; i < 6; ++i)
            if (out.write(spaces) < 0)
                return QStringLiteral("stopped");
        return QStringLiteral("all written");
    });
    const QString message = refusal(pipe);
    EXPECT_TRUE(message.contains(QStringLiteral("过大"))) << message.toStdString();
    EXPECT_TRUE(message.contains(pipe)) << message.toStdString();
    // The writer must not have delivered all 6 MiB, which proves the reader stopped partway and
    // did not drain the pipe.
    EXPECT_NE(writer.wait().text, QStringLiteral("all written"));
}

} // namespace
