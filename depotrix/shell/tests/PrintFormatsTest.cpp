/*
 * Checks how print formats are chosen, copied and saved. An employee's PrintFormatDJ or
 * PrintFormatBB in BM_YG picks custom formats ('1') or global ones ('2'), and user "000" is
 * treated as administrator. Global templates stored in GG_PZ (documents) and GG_BB (reports) are
 * copied to working files under the program folder, refreshed when the row is newer. Custom
 * choices live in PrintFormat.ini and are looked up in the custom folder first. Saving settings,
 * or the administrator's list, checks that the chosen file is a template before anything is
 * written. The path helpers keep every copy inside its folder.
 */
#include "depotrix/shell/printing/PrintFormats.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/printing/PrintFormatSettings.h"
#include "depotrix/shell/printing/ReportTemplate.h"

#include "common/AtomicFile.h"
#include "common/SqlValues.h"
#include "testsupport/LimitedChild.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so a missing copy compares equal to no
    // content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first. The optional time is written as the modification time, because
// some tests depend on whether a copy is newer than its row's AddDate.
void writeFile(const QString &path, const QByteArray &content, const QDateTime &modified = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeFileAtomically(path, content);
    if (modified.isValid()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
}

// A template that tells itself by its title.
QByteArray templateText(const char *title)
{
    ReportTemplate report;
    TemplateItem item;
    item.rect = QRectF(0, 0, 100, 10);
    item.text = QString::fromUtf8(title);
    report.bands = {Band{BandKind::Title, 10, {item}}};
    return writeTemplate(report);
}

class PrintFormatsTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        // 001 prints documents with custom formats and reports with global ones; 002 the other way.
        db().exec(QStringLiteral("INSERT INTO BM_YG (BM, MC, PrintFormatDJ, PrintFormatBB) VALUES "
                                 "('001', '张三', '1', '2'), ('002', '李四', '2', '1')"));
        // The ini file lives in the temporary folder, so every test starts with no custom
        // settings.
        ini = std::make_unique<IniFile>(folder.filePath(QStringLiteral("PrintFormat.ini")));
    }

    PrintFormatScope scope(const QString &user)
    {
        // The last argument marks the scope as the administrator's, and only "000" gets it.
        return PrintFormatScope{db(), *ini, folder.path(), user, user == QLatin1String("000")};
    }

    void storeTemplate(const QString &shortName, const QString &fileName, const QByteArray &data,
                       const QDateTime &added)
    {
        db().execute(QStringLiteral("UPDATE GG_PZ SET FileName = ?, FileData = ?, AddDate = ? WHERE ShortName = ?"),
                     {fileName, data, dateTimeText(added), shortName});
    }

    QString djFolder(const QString &relative)
    {
        return QDir(folder.filePath(QStringLiteral("PrintFormatDJ"))).filePath(relative);
    }

    QTemporaryDir folder;
    std::unique_ptr<IniFile> ini;
};

TEST_P(PrintFormatsTest, EmployeesOnGlobalFormatsMayNotSetThem)
{
    RecordingMessageSink sink;
    // 002 prints documents with global formats, so setting them is refused with one message under
    // the caption 提示. A refusal returns true.
    EXPECT_TRUE(refusePrintFormatSetup(scope(QStringLiteral("002")), PrintFormatKind::Document, sink));
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_EQ(sink.lastText(), QStringLiteral("您在[基础资料->员工资料->单据打印格式]中设置的是使用[全局打印格式]。\r\r"
                                              "您无权进行[打印格式设置(即自定义格式)]操作！"));
    EXPECT_EQ(sink.messages.last().caption, QStringLiteral("提示"));
    // 001 prints reports with global formats, so it is refused too, and the message names the
    // report setting rather than the document one.
    EXPECT_TRUE(refusePrintFormatSetup(scope(QStringLiteral("001")), PrintFormatKind::Report, sink));
    EXPECT_TRUE(sink.lastText().contains(QStringLiteral("[基础资料->员工资料->业务报表打印格式]")));

    // Custom users and the administrator are not refused, and no further message is sent.
    EXPECT_FALSE(refusePrintFormatSetup(scope(QStringLiteral("001")), PrintFormatKind::Document, sink));
    EXPECT_FALSE(refusePrintFormatSetup(scope(QStringLiteral("000")), PrintFormatKind::Document, sink));
    EXPECT_EQ(sink.messages.size(), 2);
    // The administrator's mode is "2", global, even for reports.
    EXPECT_EQ(printFormatMode(scope(QStringLiteral("000")), PrintFormatKind::Report), QStringLiteral("2"));
}

TEST_P(PrintFormatsTest, GlobalFormatsKeepAFreshWorkingCopyOfTheStoredTemplate)
{
    const QDateTime added = QDateTime::currentDateTime().addSecs(-3600);
    storeTemplate(QStringLiteral("RKD"), QStringLiteral("D:\\格式\\rk.dpt"), "version 1", added);
    const QString copy = djFolder(QStringLiteral("全局打印格式/入库单打印格式DJ.dpt"));

    // The first request writes the stored bytes to a working copy named after the form's full name
    // plus "打印格式DJ", keeping the stored file name's extension. It ignores the stored file name's
    // folder.
    PrintFormatChoice choice = getDocPrintFormat(scope(QStringLiteral("002")), QStringLiteral("RKD"));
    EXPECT_EQ(choice.fileName, copy);
    EXPECT_EQ(readAll(copy), QByteArray("version 1"));
    EXPECT_TRUE(choice.preview);

    // A copy edited after the row was saved is used as it is.
    writeFile(copy, "edited by hand", added.addSecs(60));
    EXPECT_EQ(getDocPrintFormat(scope(QStringLiteral("002")), QStringLiteral("RKD")).fileName, copy);
    EXPECT_EQ(readAll(copy), QByteArray("edited by hand"));

    // The administrator saved a newer template: the older copy is replaced.
    storeTemplate(QStringLiteral("RKD"), QStringLiteral("rk.dpt"), "version 2", added.addSecs(120));
    EXPECT_EQ(getDocPrintFormat(scope(QStringLiteral("000")), QStringLiteral("RKD")).fileName, copy);
    EXPECT_EQ(readAll(copy), QByteArray("version 2"));

    // No stored template and no copy: no template.
    EXPECT_EQ(getDocPrintFormat(scope(QStringLiteral("002")), QStringLiteral("SGD")).fileName, QString());
    EXPECT_FALSE(QFileInfo::exists(djFolder(QStringLiteral("全局打印格式/申购单打印格式DJ"))));
    EXPECT_EQ(getDocPrintFormat(scope(QStringLiteral("002")), QStringLiteral("NOSUCH")).fileName, QString());
}

TEST_P(PrintFormatsTest, GlobalReportCopiesTakeOurExtension)
{
    db().execute(
        QStringLiteral("UPDATE GG_BB SET FileName = 'kc.dpt', FileData = ?, AddDate = ? WHERE ShortName = 'KC001'"),
        {QByteArray("report"), dateTimeText(QDateTime::currentDateTime().addDays(-1))});
    // Report copies go under PrintFormatBB without the "DJ" suffix, and ".dpt" comes from the
    // stored file name.
    const PrintFormatChoice choice = getReportPrintFormat(scope(QStringLiteral("001")), QStringLiteral("KC001"));
    EXPECT_EQ(choice.fileName, QDir(folder.filePath(QStringLiteral("PrintFormatBB")))
                                   .filePath(QStringLiteral("全局打印格式/库存汇总表打印格式.dpt")));
    EXPECT_EQ(readAll(choice.fileName), QByteArray("report"));
}

TEST_P(PrintFormatsTest, CustomFormatsLookInTheCustomFolderFirst)
{
    ini->writeString(QStringLiteral("RKD"), QStringLiteral("FileName"), QStringLiteral("my.dpt"));
    ini->writeBool(QStringLiteral("RKD"), QStringLiteral("Preview"), false);
    // The ini names my.dpt, but no such file exists in any folder, so no file is returned.
    EXPECT_EQ(getDocPrintFormat(scope(QStringLiteral("001")), QStringLiteral("RKD")).fileName, QString());

    const QString inRoot = djFolder(QStringLiteral("入库单/my.dpt"));
    writeFile(inRoot, "root");
    // Found in the form's folder directly under PrintFormatDJ. Preview follows the ini's false.
    PrintFormatChoice choice = getDocPrintFormat(scope(QStringLiteral("001")), QStringLiteral("RKD"));
    EXPECT_EQ(choice.fileName, inRoot);
    EXPECT_FALSE(choice.preview);

    const QString custom = djFolder(QStringLiteral("自定义打印格式/入库单/my.dpt"));
    writeFile(custom, "custom");
    // Once the same name exists under 自定义打印格式, that copy wins over the one in the root.
    EXPECT_EQ(getDocPrintFormat(scope(QStringLiteral("001")), QStringLiteral("RKD")).fileName, custom);

    // A full path is used as it is.
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere/x.dpt"));
    writeFile(elsewhere, "x");
    ini->writeString(QStringLiteral("RKD"), QStringLiteral("FileName"), elsewhere);
    EXPECT_EQ(getDocPrintFormat(scope(QStringLiteral("001")), QStringLiteral("RKD")).fileName, elsewhere);
}

TEST_P(PrintFormatsTest, LinesPerPageOfTheStockOutForm)
{
    // The shipped row of CKD has 7 lines per page and 1 copy.
    PrintFormatChoice custom = getDocPrintFormat(scope(QStringLiteral("001")), QStringLiteral("CKD"));
    EXPECT_EQ(custom.allRows, 7);
    EXPECT_EQ(custom.allCopies, 1);

    ini->writeInteger(QStringLiteral("CKD"), QStringLiteral("AllRows"), 12);
    ini->writeInteger(QStringLiteral("CKD"), QStringLiteral("AllCopies"), 3);
    ini->writeInteger(QStringLiteral("PDD"), QStringLiteral("AllRows"), 12);
    // The ini values override the row for a custom user.
    custom = getDocPrintFormat(scope(QStringLiteral("001")), QStringLiteral("CKD"));
    EXPECT_EQ(custom.allRows, 12);
    EXPECT_EQ(custom.allCopies, 3);
    // PDD still reports 0 rows despite its AllRows entry, because it takes no rows setting.
    EXPECT_EQ(getDocPrintFormat(scope(QStringLiteral("001")), QStringLiteral("PDD")).allRows, 0);

    // A global user ignores the ini and keeps the row's values.
    const PrintFormatChoice global = getDocPrintFormat(scope(QStringLiteral("002")), QStringLiteral("CKD"));
    EXPECT_EQ(global.allRows, 7);
    EXPECT_EQ(global.allCopies, 1);
}

TEST_P(PrintFormatsTest, CopiesOfHostileNamesStayInTheirFolder)
{
    // FullName, Attribute and FileName all try to climb out of the folder. The copy must still
    // land directly in 全局打印格式 with the stored bytes.
    db().execute(QStringLiteral("UPDATE GG_PZ SET FullName = ?, Attribute = ?, FileName = ?, FileData = ?, AddDate = ? "
                                "WHERE ShortName = 'DHD'"),
                 {QStringLiteral("../../逃逸"), QStringLiteral("/x"), QStringLiteral("a.dpt/../../../b"),
                  QByteArray("data"), dateTimeText(QDateTime::currentDateTime())});
    const QString path = getDocPrintFormat(scope(QStringLiteral("002")), QStringLiteral("DHD")).fileName;
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(djFolder(QStringLiteral("全局打印格式"))).absoluteFilePath());
    EXPECT_EQ(readAll(path), QByteArray("data"));
}

TEST_P(PrintFormatsTest, EmployeeSettingsGoToTheIniFile)
{
    // A custom user's settings come from the CKD row: rows and copies shown, as text "7" and "1".
    // The dialog title names the form and says custom.
    PrintFormatSettings s = loadPrintFormatSettings(scope(QStringLiteral("001")), PrintFormatKind::Document,
                                                    QStringLiteral("CKD"));
    ASSERT_TRUE(s.found);
    EXPECT_TRUE(s.showRows);
    EXPECT_TRUE(s.showCopies);
    EXPECT_EQ(s.rows, QStringLiteral("7"));
    EXPECT_EQ(s.copies, QStringLiteral("1"));
    EXPECT_EQ(printFormatDialogTitle(s, false), QStringLiteral("<<出库单>>打印格式设置 ( 自定义打印格式 )"));
    s.fileName = QStringLiteral("ck.dpt");
    s.preview = false;
    s.rows = QStringLiteral("9");
    s.copies = QStringLiteral("2");
    // Saving writes FileName, Preview, AllRows and AllCopies to the ini under the short name, and
    // leaves the row's FileName empty.
    savePrintFormatSettings(scope(QStringLiteral("001")), s);
    EXPECT_EQ(ini->readString(QStringLiteral("CKD"), QStringLiteral("FileName")), QStringLiteral("ck.dpt"));
    EXPECT_FALSE(ini->readBool(QStringLiteral("CKD"), QStringLiteral("Preview"), true));
    EXPECT_EQ(ini->readInteger(QStringLiteral("CKD"), QStringLiteral("AllRows")), 9);
    EXPECT_EQ(ini->readInteger(QStringLiteral("CKD"), QStringLiteral("AllCopies")), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT FileName FROM GG_PZ WHERE ShortName = 'CKD'")).toString(), QString());

    // RKD shows a rows setting but no copies, and PDD shows no rows setting.
    const PrintFormatSettings rk = loadPrintFormatSettings(scope(QStringLiteral("001")), PrintFormatKind::Document,
                                                           QStringLiteral("RKD"));
    EXPECT_TRUE(rk.showRows);
    EXPECT_FALSE(rk.showCopies);
    const PrintFormatSettings pd = loadPrintFormatSettings(scope(QStringLiteral("001")), PrintFormatKind::Document,
                                                           QStringLiteral("PDD"));
    EXPECT_FALSE(pd.showRows);
}

TEST_P(PrintFormatsTest, AdministratorSettingsStoreTheTemplateInTheRow)
{
    PrintFormatSettings s = loadPrintFormatSettings(scope(QStringLiteral("000")), PrintFormatKind::Document,
                                                    QStringLiteral("CKD"));
    EXPECT_EQ(printFormatDialogTitle(s, true), QStringLiteral("<<出库单>>打印格式设置 ( 全局打印格式 )"));
    s.fileName = QStringLiteral("missing.dpt");
    s.preview = false;
    s.rows = QStringLiteral("八"); // not a whole number: ignored
    s.copies = QStringLiteral("2");
    savePrintFormatSettings(scope(QStringLiteral("000")), s);
    // Saving as administrator writes the row. Preview becomes 'F', the non-numeric rows text
    // leaves AllRows at 7, and copies becomes 2. With no file found, FileData and AddDate stay
    // null.
    QSqlQuery row = db().exec(
        QStringLiteral("SELECT FileName, Preview, AllRows, AllCopies, FileData, AddDate FROM GG_PZ "
                       "WHERE ShortName = 'CKD'"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("missing.dpt"));
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("F"));
    EXPECT_EQ(row.value(2).toInt(), 7);
    EXPECT_EQ(row.value(3).toInt(), 2);
    EXPECT_TRUE(row.value(4).isNull());
    EXPECT_TRUE(row.value(5).isNull());

    // With the file in the custom folder for 出库单, its bytes are stored and AddDate is set to
    // within 5 s of the server's clock.
    writeFile(djFolder(QStringLiteral("自定义打印格式/出库单/ck.dpt")), templateText("ck"));
    s.fileName = QStringLiteral("ck.dpt");
    savePrintFormatSettings(scope(QStringLiteral("000")), s);
    row = db().exec(QStringLiteral("SELECT FileData, AddDate FROM GG_PZ WHERE ShortName = 'CKD'"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toByteArray(), templateText("ck"));
    EXPECT_LE(qAbs(toDateTime(row.value(1)).secsTo(db().serverNow())), 5);
}

TEST_P(PrintFormatsTest, SavingTheListStoresTheTemplatesOfEveryRow)
{
    CachedDataSet formats;
    // Rows come in the order DHD, SGD, ?, CKD, so rows 0, 1 and 3 are DHD, SGD and CKD.
    loadPrintFormatList(db(), formats, PrintFormatKind::Document);
    ASSERT_GE(formats.rowCount(), 4);
    EXPECT_EQ(formats.text(0, QStringLiteral("ShortName")), QStringLiteral("DHD"));
    writeFile(djFolder(QStringLiteral("自定义打印格式/订货单/dh.dpt")), templateText("first row"));
    writeFile(djFolder(QStringLiteral("自定义打印格式/出库单/ck.dpt")), templateText("fourth row"));
    formats.setValue(0, QStringLiteral("FileName"), QStringLiteral("dh.dpt"));
    formats.setValue(3, QStringLiteral("FileName"), QStringLiteral("ck.dpt"));
    formats.setValue(1, QStringLiteral("FileName"), QStringLiteral("missing.dpt"));
    // Each row's file is looked for in the custom folder named after that row's form. Found files
    // are stored with a fresh AddDate. SGD's missing file keeps its name but stores no data.
    savePrintFormatList(db(), formats, folder.path(), PrintFormatKind::Document);

    const auto data = [this](const char *shortName) {
        return db().scalar(QStringLiteral("SELECT FileData FROM GG_PZ WHERE ShortName = ?"),
                           {QString::fromLatin1(shortName)});
    };
    EXPECT_EQ(data("DHD").toByteArray(), templateText("first row"));
    EXPECT_EQ(data("CKD").toByteArray(), templateText("fourth row"));
    EXPECT_TRUE(data("SGD").isNull());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT FileName FROM GG_PZ WHERE ShortName = 'SGD'")).toString(),
              QStringLiteral("missing.dpt"));
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT AddDate FROM GG_PZ WHERE ShortName = 'DHD'")).isValid());
}

// 格式 takes a file only when it is a template: random bytes, a text or a pipe carrying more than
// any template are refused with the message a print gives, before anything is stored.
TEST_P(PrintFormatsTest, AFileThatIsNoTemplateIsRefusedWhenChosenAndNothingIsStored)
{
    const QString randomFile = folder.filePath(QStringLiteral("随机.dpt"));
    QByteArray noise(256 * 1024, Qt::Uninitialized);
    // 256 KiB of random words from the fixed seed 81, so every run gets the same bytes.
    QRandomGenerator(81).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    writeFile(randomFile, noise);
    const QString textFile = folder.filePath(QStringLiteral("说明.dpt"));
    writeFile(textFile, "出库单的格式：左边是货品，右边是金额。\n");
    const QString pipe = folder.filePath(QStringLiteral("管道.dpt"));
    // A named pipe has no size to read up front, so only reading it shows how much it carries.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const auto feedPipe = [&] {
        // Each pipe case starts its own writer, because the pipe is read once per save and opening
        // it for reading waits for a writer. It sends 6 MiB of spaces, more than any template, so
        // the refusal must say "过大".
        return std::make_unique<testsupport::BackgroundChild>(64 * 1024 * 1024, [&] {
            QFile out(pipe);
            if (out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                for (int i = 0; i < 6; ++i)
                    out.write(QByteArray(1024 * 1024, ' '));
            return QString();
        });
    };
    const auto stored = [this] {
        // A snapshot of CKD's FileName, FileData and AddDate, compared before and after each try
        // to prove nothing was stored.
        QSqlQuery q = db().exec(
            QStringLiteral("SELECT FileName, FileData, AddDate FROM GG_PZ WHERE ShortName = 'CKD'"));
        return q.next() ? QVariantList{q.value(0), q.value(1), q.value(2)} : QVariantList{};
    };
    const QVariantList before = stored();
    for (const char *user : {"000", "001"}) {
        for (const QString &path : {randomFile, textFile, pipe}) {
            SCOPED_TRACE(std::string(user) + " " + path.toStdString());
            std::unique_ptr<testsupport::BackgroundChild> writer;
            if (path == pipe)
                writer = feedPipe();
            PrintFormatSettings s = loadPrintFormatSettings(scope(QString::fromLatin1(user)), PrintFormatKind::Document,
                                                            QStringLiteral("CKD"));
            s.fileName = path;
            try {
                // Both the administrator's path (the row) and a custom user's path (the ini) must
                // throw TemplateError naming the path in native separators. Reaching the next line
                // means something was stored.
                savePrintFormatSettings(scope(QString::fromLatin1(user)), s);
                ADD_FAILURE() << "stored";
            } catch (const TemplateError &e) {
                EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path))) << e.message().toStdString();
                if (path == pipe) {
                    EXPECT_TRUE(e.message().contains(QStringLiteral("过大"))) << e.message().toStdString();
                }
            }
            EXPECT_EQ(stored(), before);
            // The refused full path must not reach the ini's FileName either.
            EXPECT_FALSE(ini->readString(QStringLiteral("CKD"), QStringLiteral("FileName")).contains(u'/'));
        }
    }

    // The administrator's list refuses the same with no row written.
    CachedDataSet formats;
    loadPrintFormatList(db(), formats, PrintFormatKind::Document);
    // Row 3 is CKD. One bad file makes the whole list save throw with the row untouched.
    formats.setValue(3, QStringLiteral("FileName"), textFile);
    EXPECT_THROW(savePrintFormatList(db(), formats, folder.path(), PrintFormatKind::Document), TemplateError);
    EXPECT_EQ(stored(), before);
}

// The administrator's 格式 shows the working copy that prints, and what designing writes there is
// what the format then stores; the row's file name stays.
TEST_P(PrintFormatsTest, TheAdministratorSeesAndDesignsTheFileThatPrints)
{
    const PrintFormatScope admin = scope(QStringLiteral("000"));
    PrintFormatSettings s = loadPrintFormatSettings(admin, PrintFormatKind::Report, QStringLiteral("KC008"));
    const QString printed = getReportPrintFormat(admin, QStringLiteral("KC008")).fileName;
    ASSERT_FALSE(printed.isEmpty());
    // For a global report the administrator's settings point at the same working copy that
    // printing uses, with the place set to the global folder.
    EXPECT_EQ(QDir::fromNativeSeparators(s.fileName), printed);
    EXPECT_TRUE(printed.endsWith(QStringLiteral("PrintFormatBB/全局打印格式/库存明细表打印格式.dpt")))
        << printed.toStdString();
    EXPECT_EQ(s.place, globalFormatFolder(folder.path(), PrintFormatKind::Report));
    const QVariant addedBefore = db().scalar(QStringLiteral("SELECT AddDate FROM GG_BB WHERE ShortName = 'KC008'"));

    // Closed unchanged: nothing to store.
    savePrintFormatSettings(admin, s);
    // Saving without a change to the file leaves AddDate as it was.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT AddDate FROM GG_BB WHERE ShortName = 'KC008'")), addedBefore);

    writeFile(printed, templateText("designed"));
    // Writing the working copy stands for designing it. Saving then stores those bytes, clears
    // FileName, and the next print reads the designed template.
    savePrintFormatSettings(admin, s);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT FileData FROM GG_BB WHERE ShortName = 'KC008'")).toByteArray(),
              templateText("designed"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT FileName FROM GG_BB WHERE ShortName = 'KC008'")).toString(),
              QString());
    EXPECT_EQ(readAll(getReportPrintFormat(admin, QStringLiteral("KC008")).fileName), templateText("designed"));
}

INSTANTIATE_ON_BOTH_ENGINES(PrintFormatsTest);

TEST(PrintFormatPaths, SafeNamesAndCopyPaths)
{
    const struct {
        const char *text;
        const char *safe;
    } cases[] = {{"入库单", "入库单"}, {"../x", "___x"},   {"a/b\\c", "a_b_c"},
                 {"..", "__"},         {"C:x*?", "C_x__"}, {" 名 . ", "名"}};
    for (const auto &c : cases)
        EXPECT_EQ(safeFileNamePart(QString::fromUtf8(c.text)), QString::fromUtf8(c.safe)) << c.text;

    const QString root = QStringLiteral("/prog");
    // The copy's extension is the stored file name's last suffix with its case kept, here ".FRF",
    // after the form name, "打印格式" and the suffix.
    EXPECT_EQ(globalCopyPath(root, PrintFormatKind::Document, QStringLiteral("入库单"), QStringLiteral("DJ"),
                             QStringLiteral("C:\\f\\rk.FRF")),
              QStringLiteral("/prog/PrintFormatDJ/全局打印格式/入库单打印格式DJ.FRF"));
    // No suffix and no extension in the stored name give a copy name with no extension at all.
    EXPECT_EQ(
        globalCopyPath(root, PrintFormatKind::Document, QStringLiteral("入库单"), QString(), QStringLiteral("rk")),
        QStringLiteral("/prog/PrintFormatDJ/全局打印格式/入库单打印格式"));
    // The form name is passed through the same sanitising, so "../库存" cannot leave the custom
    // folder.
    EXPECT_EQ(customFormatFolder(root, PrintFormatKind::Report, QStringLiteral("../库存")),
              QStringLiteral("/prog/PrintFormatBB/自定义打印格式/___库存"));
    EXPECT_EQ(resolveInFolder(QStringLiteral("/f"), QStringLiteral("a.dpt")), QStringLiteral("/f/a.dpt"));
    // A drive-letter path counts as full and is returned unchanged, while a bare name is joined to
    // the folder.
    EXPECT_EQ(resolveInFolder(QStringLiteral("/f"), QStringLiteral("D:\\a.dpt")), QStringLiteral("D:\\a.dpt"));
}

} // namespace
