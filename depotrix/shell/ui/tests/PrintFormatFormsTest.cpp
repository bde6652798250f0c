/*
 * Exercises the print-format forms against a scratch account-set database and a PrintFormat.ini in
 * a temporary folder. PrintFormatDialog edits one format for one user and stores its values when
 * it closes; PrintFormatListForm edits every format of a kind in a CachedDataSet and writes its
 * rows to GG_PZ or GG_BB on save. TemplateEditorDialog shows a template as text and refuses text
 * in another format. design() runs the editor modally, so zero-interval QTimers poll
 * activeModalWidget to answer it. A RecordingMessageSink records every message and answers
 * questions from its replies.
 */
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/printing/DefaultTemplates.h"
#include "depotrix/shell/printing/ReportTemplate.h"
#include "depotrix/shell/printing/TemplateHelp.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/printing/PrintFormatDialog.h"
#include "depotrix/shell/ui/printing/PrintFormatListForm.h"
#include "depotrix/shell/ui/printing/TemplateEditorDialog.h"

#include "common/AtomicFile.h"
#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh SQLite database holding employee 001, with PrintFormatDJ and
// PrintFormatBB set to '1', and an ini file in a temporary folder that also roots the format-file
// folders.
class PrintFormatFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch = std::make_unique<testsupport::ScratchDatabase>(Engine::SQLite);
        testsupport::createAccountSetSchema(db());
        db().exec(QStringLiteral(
            "INSERT INTO BM_YG (BM, MC, PrintFormatDJ, PrintFormatBB) VALUES ('001', '张三', '1', '1')"));
        ini = std::make_unique<IniFile>(folder.filePath(QStringLiteral("PrintFormat.ini")));
    }

    Database &db() { return scratch->db(); }
    // The last field is true only for user 000; the range tests show that user's dialog storing
    // into GG_PZ, while employee 001's values go to the ini.
    PrintFormatScope scope(const QString &user)
    {
        return PrintFormatScope{db(), *ini, folder.path(), user, user == QLatin1String("000")};
    }

    std::unique_ptr<testsupport::ScratchDatabase> scratch;
    QTemporaryDir folder;
    std::unique_ptr<IniFile> ini;
    // Records each message's text, caption and icon, and answers questions from its replies list.
    RecordingMessageSink sink;
};

TEST_F(PrintFormatFormsTest, EmployeeDialogKeepsItsValuesWhenClosed)
{
    PrintFormatDialog dialog(scope(QStringLiteral("001")), PrintFormatKind::Document, QStringLiteral("RKD"), sink);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("<<入库单>>打印格式设置 ( 自定义打印格式 )"));
    // For employee 001 the dialog shows lines per page and hides copies.
    EXPECT_FALSE(dialog.rowsEdit()->isHidden());
    EXPECT_TRUE(dialog.copiesEdit()->isHidden());
    dialog.fileEdit()->setText(QStringLiteral("rk.dpt"));
    dialog.previewBox()->setChecked(false);
    dialog.rowsEdit()->setText(QStringLiteral("15"));
    // Closing with reject still keeps the edited values, under the RKD section of the ini.
    dialog.reject();
    EXPECT_EQ(ini->readString(QStringLiteral("RKD"), QStringLiteral("FileName")), QStringLiteral("rk.dpt"));
    EXPECT_FALSE(ini->readBool(QStringLiteral("RKD"), QStringLiteral("Preview"), true));
    EXPECT_EQ(ini->readInteger(QStringLiteral("RKD"), QStringLiteral("AllRows")), 15);

    // Designing a missing file says so.
    dialog.design();
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_EQ(sink.lastText(), QStringLiteral("入库单格式文件(")
                                   + QDir::toNativeSeparators(
                                       folder.filePath(QStringLiteral("PrintFormatDJ/自定义打印格式/入库单/rk.dpt")))
                                   + QStringLiteral(")不存在！"));
    EXPECT_EQ(sink.messages.last().caption, QStringLiteral("提示："));
}

// A file that is no template is refused by 设计 and by closing 格式, with the message a print gives;
// the editor never opens on it and nothing is kept.
TEST_F(PrintFormatFormsTest, DesignAndExitRefuseAFileThatIsNoTemplate)
{
    const QString notes = folder.filePath(QStringLiteral("说明.dpt"));
    writeFileAtomically(notes, "入库单的格式：左边货品，右边金额。");
    PrintFormatDialog dialog(scope(QStringLiteral("001")), PrintFormatKind::Document, QStringLiteral("RKD"), sink);
    dialog.show();
    dialog.fileEdit()->setText(notes);
    bool editorOpened = false;
    // Runs through the whole blocking design() call and flags any template editor it finds,
    // closing it so design() can return.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto *editor = qobject_cast<TemplateEditorDialog *>(QApplication::activeModalWidget())) {
            editorOpened = true;
            editor->close();
        }
    });
    watch.start(0);
    dialog.design();
    watch.stop();
    EXPECT_FALSE(editorOpened);
    // The refusal is a warning that names the file's full path.
    EXPECT_TRUE(sink.lastText().contains(notes)) << sink.lastText().toStdString();
    EXPECT_EQ(sink.messages.last().icon, MsgIcon::Warning);

    // Cleared so the next checks see only what closing says.
    sink.messages.clear();
    dialog.reject();
    // A refused close keeps the dialog open and stores no file name.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(sink.lastText().startsWith(QStringLiteral("打印格式文件("))) << sink.lastText().toStdString();
    EXPECT_TRUE(ini->readString(QStringLiteral("RKD"), QStringLiteral("FileName")).isEmpty());
}

// The designer names what a template may use: a report's row fields with their captions, a
// document print's variables with their meaning.
TEST_F(PrintFormatFormsTest, TheDesignerListsRowFieldsAndVariablesWithTheirMeaning)
{
    // The report text must list each row field with its caption, plus report variables such as the
    // end date and the page number.
    const QString report = templateNamesText(PrintFormatKind::Report, QStringLiteral("KC008"));
    for (const char *named :
         {"[CKMC] 仓库", "[BM] 编码", "[TM] 条码", "[MC] 名称", "[JLDW] 单位", "[PH] 批号", "[KCSL] 库存数量",
          "[CBJJ] 成本均价", "[KCJE] 库存金额", "[HWBH] 货位编号", "[截止日期]", "[PAGE#] 页码"})
        EXPECT_TRUE(report.contains(QString::fromUtf8(named))) << named << " in " << report.toStdString();
    const QString document = templateNamesText(PrintFormatKind::Document, QStringLiteral("RKD"));
    for (const char *named :
         {"[TITLE] 单位简称加单据名称", "[DXJE] ", "[SPBM] 货品编码", "[SL] 数量", "[BM_SP.\"字段\"] "})
        EXPECT_TRUE(document.contains(QString::fromUtf8(named))) << named << " in " << document.toStdString();
    // The SPBQ document's list includes the SPTM field.
    const QString label = templateNamesText(PrintFormatKind::Document, QStringLiteral("SPBQ"));
    EXPECT_TRUE(label.contains(QStringLiteral("[SPTM]"))) << label.toStdString();
}

// An employee's 格式 of a report without a file of his own: 设计 starts from the report's shipped
// template and lists the report's variables; saved, it is his format's file.
TEST_F(PrintFormatFormsTest, DesigningAReportFromItsSettingStartsFromItsTemplateAndListsItsVariables)
{
    PrintFormatDialog dialog(scope(QStringLiteral("001")), PrintFormatKind::Report, QStringLiteral("KC007"), sink);
    // Employee 001 has no file of his own for KC007, the case in which design starts from the
    // shipped template.
    ASSERT_TRUE(dialog.fileEdit()->text().isEmpty());
    QString listed;
    QString edited;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto *editor = qobject_cast<TemplateEditorDialog *>(QApplication::activeModalWidget())) {
            // Stopped first so the handler acts on the first editor only and never on a later
            // modal window.
            answer.stop();
            listed = editor->variablesLabel()->text();
            edited = editor->editor()->toPlainText();
            // The editor is accepted only when its save succeeds.
            if (editor->save())
                editor->accept();
        }
    });
    answer.start(0);
    dialog.design();
    for (const char *name : {"[起始日期]", "[截止日期]", "[仓库]", "[汇总方式]", "[PAGE#]"})
        EXPECT_TRUE(listed.contains(QString::fromUtf8(name))) << name << " in " << listed.toStdString();
    // Document variables such as TITLE must not appear in a report's list.
    EXPECT_FALSE(listed.contains(QStringLiteral("[TITLE]")));
    // Compared as parsed templates, not bytes, against the shipped resource for KC007.
    EXPECT_EQ(readTemplate(edited.toUtf8()),
              loadTemplateFile(defaultTemplateResource(PrintFormatKind::Report, QStringLiteral("KC007"))));
    // The saved file is named after the report and entered in the dialog's file field.
    EXPECT_EQ(dialog.fileEdit()->text(), QStringLiteral("增减变动表.dpt"));
    dialog.reject();
    EXPECT_EQ(ini->readString(QStringLiteral("KC007"), QStringLiteral("FileName")), QStringLiteral("增减变动表.dpt"));
    // The stored bare name resolves under PrintFormatBB/自定义打印格式/<report name>.
    const PrintFormatChoice choice = getReportPrintFormat(scope(QStringLiteral("001")), QStringLiteral("KC007"));
    EXPECT_EQ(choice.fileName,
              folder.filePath(QStringLiteral("PrintFormatBB/自定义打印格式/增减变动表/增减变动表.dpt")));
    EXPECT_TRUE(sink.messages.isEmpty()) << sink.lastText().toStdString();
}

TEST_F(PrintFormatFormsTest, ListSavesEveryRowAndAsksBeforeLosingChanges)
{
    PrintFormatListForm form(db(), folder.path(), PrintFormatKind::Document, sink);
    CachedDataSet &formats = form.formats();
    ASSERT_GT(formats.rowCount(), 3);
    // Row 2 is the 入库单 (RKD) row used below; FullName must hold the name alone.
    EXPECT_EQ(formats.text(2, QStringLiteral("FullName")), QStringLiteral("入库单")) << "the name, no kind glued on";
    QStringList shown;
    // Collects the captions of visible fields in field order, pinning both the column set and its
    // order.
    for (int f = 0; f < formats.fieldCount(); ++f)
        if (formats.field(f).visible)
            shown << formats.field(f).caption();
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("单据名称"), QStringLiteral("打印格式文件"), QStringLiteral("打印份数"),
                           QStringLiteral("每页行数"), QStringLiteral("预览"), QStringLiteral("添加日期")}));

    const QString file = folder.filePath(QStringLiteral("PrintFormatDJ/自定义打印格式/入库单/rk.dpt"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    ReportTemplate rk;
    rk.page.paper = QPageSize::A5;
    const QByteArray rkTemplate = writeTemplate(rk);
    // The file must exist on disk, since saving the list stores its bytes.
    writeFileAtomically(file, rkTemplate);
    formats.setValue(2, QStringLiteral("FileName"), QStringLiteral("rk.dpt"));

    // Answering No to the unsaved-changes question makes close return false.
    sink.replies = {MsgNo};
    EXPECT_FALSE(form.close());
    EXPECT_EQ(sink.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));

    // Saving copies the row's template file into GG_PZ.FileData byte for byte, after which close
    // no longer asks.
    form.save();
    EXPECT_EQ(sink.lastText(), QStringLiteral("保存成功！"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT FileData FROM GG_PZ WHERE ShortName = 'RKD'")).toByteArray(),
              rkTemplate);
    EXPECT_TRUE(form.close());

    // A failing save rolls back and says why.
    PrintFormatListForm again(db(), folder.path(), PrintFormatKind::Document, sink);
    again.formats().setValue(0, QStringLiteral("AllRows"), 5);
    // Renaming GG_PZ makes the save fail; the edit must stay pending so nothing is lost.
    db().exec(QStringLiteral("ALTER TABLE GG_PZ RENAME TO GG_PZ_OLD"));
    again.save();
    EXPECT_TRUE(sink.lastText().startsWith(QStringLiteral("保存失败！原因："))) << sink.lastText().toStdString();
    EXPECT_TRUE(again.formats().hasPendingUpdates());
}

// Compares the full button text, accelerator marker included; returns nullptr when no button has
// it.
QPushButton *buttonOf(QWidget &form, const QString &text)
{
    for (QPushButton *button : form.findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

TEST_F(PrintFormatFormsTest, ExitClosesTheChildWindowOfTheMainWindowAskingOnce)
{
    // No must leave the subwindow and the form open; Yes must delete the subwindow.
    for (MsgButton answer : {MsgNo, MsgYes}) {
        SCOPED_TRACE(answer);
        QMdiArea area;
        auto *form = new PrintFormatListForm(db(), folder.path(), PrintFormatKind::Document, sink);
        // The QPointer turns null once the subwindow is deleted, which is how the Yes case is
        // checked.
        QPointer<QMdiSubWindow> window = area.addSubWindow(form);
        window->setAttribute(Qt::WA_DeleteOnClose);
        area.show();
        window->show();
        // A pending edit gives exit something to ask about.
        form->formats().setValue(0, QStringLiteral("AllRows"), 9);
        sink.messages.clear();
        sink.replies = {answer};

        QPushButton *exit = buttonOf(*form, QStringLiteral("退出[&E]"));
        ASSERT_NE(exit, nullptr);
        exit->click();
        // The deletion is deferred; flushing DeferredDelete events makes it happen before the
        // checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Exactly one question, though exit closes both the form and its subwindow.
        ASSERT_EQ(sink.messages.size(), 1);
        EXPECT_EQ(sink.lastText(), QStringLiteral("数据还没有保存，您确信要退出吗？"));
        if (answer == MsgNo) {
            ASSERT_FALSE(window.isNull());
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(form->isVisible());
        } else {
            EXPECT_TRUE(window.isNull());
        }
    }
}

TEST_F(PrintFormatFormsTest, DesigningARowWithoutATemplateFileStartsFromTheDefaultTemplateAndWritesOnlyWhenSaved)
{
    const struct {
        PrintFormatKind kind;
        const char *shortName;
        const char *fileName;
    } cases[] = {
        {PrintFormatKind::Document, "RKD", "入库单DJ.dpt"},
        {PrintFormatKind::Report, "KC001", "库存汇总表.dpt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shortName);
        PrintFormatListForm form(db(), folder.path(), c.kind, sink);
        CachedDataSet &formats = form.formats();
        int row = 0;
        // Linear search for the row with the case's ShortName; running off the end fails the next
        // assertion.
        while (row < formats.rowCount() && formats.text(row, QStringLiteral("ShortName")) != QLatin1String(c.shortName))
            ++row;
        ASSERT_LT(row, formats.rowCount());
        ASSERT_TRUE(formats.text(row, QStringLiteral("FileName")).isEmpty());
        // Makes the row current in the grid, the row design() works on.
        form.grid().view()->setCurrentIndex(form.grid().view()->model()->index(row, 0));

        const QString fileName = QString::fromUtf8(c.fileName);
        // Where the new file is expected: the custom-format folder for the kind and the row's
        // FullName.
        const QString path = QDir(customFormatFolder(folder.path(), c.kind,
                                                     formats.text(row, QStringLiteral("FullName"))))
                                 .filePath(fileName);
        // The editor opens on the starting template; looking at it and leaving it changes nothing.
        QString edited;
        bool saveInEditor = false;
        QTimer leaveEditor;
        // Records the editor's text each time; with saveInEditor false it closes without saving,
        // with true it saves and accepts.
        QObject::connect(&leaveEditor, &QTimer::timeout, [&] {
            if (auto *editor = qobject_cast<TemplateEditorDialog *>(QApplication::activeModalWidget())) {
                edited = editor->editor()->toPlainText();
                if (saveInEditor && editor->save())
                    editor->accept();
                else
                    editor->close();
            }
        });
        leaveEditor.start(0);
        sink.messages.clear();
        // Recorded so the check after design shows that merely looking adds no pending edit.
        const bool pendingBefore = formats.hasPendingUpdates();
        form.design();
        EXPECT_FALSE(edited.isEmpty());
        EXPECT_TRUE(formats.text(row, QStringLiteral("FileName")).isEmpty());
        EXPECT_EQ(formats.hasPendingUpdates(), pendingBefore);
        EXPECT_FALSE(QFileInfo::exists(path));

        // Saved in the editor, the template is the row's file.
        saveInEditor = true;
        form.design();
        leaveEditor.stop();
        EXPECT_TRUE(sink.messages.isEmpty()) << sink.lastText().toStdString();
        EXPECT_EQ(formats.text(row, QStringLiteral("FileName")), fileName);
        ASSERT_TRUE(QFileInfo(path).isFile());
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray content = written.readAll();
        // The file holds exactly the editor's text, and that text parses to the shipped template
        // for the same ShortName.
        EXPECT_EQ(edited.toUtf8(), content);
        const QString shipped = defaultTemplateResource(c.kind, QString::fromUtf8(c.shortName));
        ASSERT_FALSE(shipped.isEmpty());
        EXPECT_EQ(loadTemplateFile(path), loadTemplateFile(shipped));

        // Saving the list stores the new template in the row for every computer.
        form.save();
        EXPECT_EQ(sink.lastText(), QStringLiteral("保存成功！"));
        // Documents are stored in GG_PZ, reports in GG_BB.
        const QString table = c.kind == PrintFormatKind::Document ? QStringLiteral("GG_PZ") : QStringLiteral("GG_BB");
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT FileData FROM %1 WHERE ShortName = ?").arg(table),
                              {QString::fromUtf8(c.shortName)})
                      .toByteArray(),
                  content);
    }
}

TEST_F(PrintFormatFormsTest, ReportListShowsItsOwnColumns)
{
    PrintFormatListForm form(db(), folder.path(), PrintFormatKind::Report, sink);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("业务报表打印格式设置 ( 全局打印格式 )"));
    const CachedDataSet &formats = form.formats();
    EXPECT_EQ(formats.field(QStringLiteral("FullName")).caption(), QStringLiteral("报表名称"));
    // FullName is read-only, so the list cannot rename a report.
    EXPECT_TRUE(formats.field(QStringLiteral("FullName")).readOnly);
    EXPECT_TRUE(formats.field(QStringLiteral("FileName")).visible);
    // Unlike the document list, the report list has no copies or lines-per-page columns.
    QStringList shown;
    for (int f = 0; f < formats.fieldCount(); ++f)
        if (formats.field(f).visible)
            shown << formats.field(f).caption();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("报表名称"), QStringLiteral("打印格式文件"), QStringLiteral("预览"),
                                  QStringLiteral("添加日期")}));
}

TEST_F(PrintFormatFormsTest, EditorSavesOnlyValidTemplates)
{
    const QString path = folder.filePath(QStringLiteral("t.dpt"));
    // A default template is written first so the editor opens a valid file.
    writeFileAtomically(path, writeTemplate(ReportTemplate{}));
    TemplateEditorDialog editor(path, readTemplateFile(path), sink);
    EXPECT_TRUE(editor.editor()->toPlainText().contains(QStringLiteral("depotrix-template")));

    // Valid JSON in another format is refused with a message and leaves the file still loadable.
    editor.editor()->setPlainText(QStringLiteral("{\"format\": \"other\"}"));
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(sink.lastText(), QStringLiteral("这不是本系统的打印格式文件。"));
    EXPECT_NO_THROW(loadTemplateFile(path));

    ReportTemplate edited;
    edited.page.paper = QPageSize::A5;
    // Text produced by writeTemplate is accepted, and the file then loads as the edited template.
    editor.editor()->setPlainText(QString::fromUtf8(writeTemplate(edited)));
    EXPECT_TRUE(editor.save());
    EXPECT_EQ(loadTemplateFile(path), edited);
}

// Copies and lines per page out of range never reach GG_PZ or PrintFormat.ini, on either engine.
class PrintFormatRangesTest : public testsupport::AccountSetTest {
protected:
    // Seeds the shared account-set fixture, on each engine, with the same employee and ini as
    // PrintFormatFormsTest.
    void prepare() override
    {
        db().exec(QStringLiteral(
            "INSERT INTO BM_YG (BM, MC, PrintFormatDJ, PrintFormatBB) VALUES ('001', '张三', '1', '1')"));
        ini = std::make_unique<IniFile>(folder.filePath(QStringLiteral("PrintFormat.ini")));
    }

    PrintFormatScope scope(const QString &user)
    {
        return PrintFormatScope{db(), *ini, folder.path(), user, user == QLatin1String("000")};
    }
    // "copies,rows" of the stock-out format.
    QString stored()
    {
        QSqlQuery q = db().exec(QStringLiteral("SELECT AllCopies, AllRows FROM GG_PZ WHERE ShortName = 'CKD'"));
        // Returns an empty string when there is no CKD row.
        return q.next() ? q.value(0).toString() + u',' + q.value(1).toString() : QString();
    }

    QTemporaryDir folder;
    std::unique_ptr<IniFile> ini;
    RecordingMessageSink sink;
};

TEST_P(PrintFormatRangesTest, DialogRefusesCopiesAndLinesOutOfRangeAndStaysOpen)
{
    // Copies must lie in 1 to 99 and lines per page in 0 to 200, and each message names the field,
    // the value and the range.
    const struct {
        const char *user, *rows, *copies, *message;
    } cases[] = {
        {"000", "30", "-5", "[打印份数]的值[-5]超出允许范围[1 - 99]！"},
        {"000", "30", "0", "[打印份数]的值[0]超出允许范围[1 - 99]！"},
        {"000", "999999999", "2", "[每页打印行数]的值[999999999]超出允许范围[0 - 200]！"},
        {"001", "-1", "2", "[每页打印行数]的值[-1]超出允许范围[0 - 200]！"},
        {"001", "201", "100", "[每页打印行数]的值[201]超出允许范围[0 - 200]！"},
    };
    for (const auto &c : cases) {
        PrintFormatDialog dialog(scope(QString::fromLatin1(c.user)), PrintFormatKind::Document, QStringLiteral("CKD"),
                                 sink);
        dialog.show();
        dialog.rowsEdit()->setText(QString::fromLatin1(c.rows));
        dialog.copiesEdit()->setText(QString::fromLatin1(c.copies));
        dialog.reject();
        EXPECT_EQ(sink.lastText(), QString::fromUtf8(c.message)) << c.rows << " " << c.copies;
        EXPECT_EQ(sink.messages.last().icon, MsgIcon::Warning) << "a refusal";
        // After a refusal the dialog stays open, the CKD row keeps its seeded 1 copy and 7 lines,
        // and the ini gets no AllRows.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(stored(), QStringLiteral("1,7"));
        EXPECT_TRUE(ini->readString(QStringLiteral("CKD"), QStringLiteral("AllRows")).isEmpty());
    }

    // Corrected, the values are kept and the dialog closes; 0 lines leaves the form's own count.
    PrintFormatDialog dialog(scope(QStringLiteral("000")), PrintFormatKind::Document, QStringLiteral("CKD"), sink);
    dialog.show();
    dialog.rowsEdit()->setText(QStringLiteral("0"));
    // 0 and 99 are the edges of the two ranges, so both are accepted.
    dialog.copiesEdit()->setText(QStringLiteral("99"));
    const qsizetype told = sink.messages.size();
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
    // Accepting shows no message at all, not even a confirmation.
    EXPECT_EQ(sink.messages.size(), told);
    EXPECT_EQ(stored(), QStringLiteral("99,0"));
}

TEST_P(PrintFormatRangesTest, ListRefusesToSaveCopiesAndLinesOutOfRange)
{
    PrintFormatListForm form(db(), folder.path(), PrintFormatKind::Document, sink);
    CachedDataSet &formats = form.formats();
    // Field indexes are looked up by name so the cases can edit row 3 by column.
    const int copies = formats.fieldIndex(QStringLiteral("AllCopies"));
    const int rows = formats.fieldIndex(QStringLiteral("AllRows"));
    const struct {
        int field;
        const char *text, *message;
    } cases[] = {
        {copies, "-5", "保存失败！原因：[打印份数]的值[-5]超出允许范围[1 - 99]！"},
        {rows, "999999999", "保存失败！原因：[每页行数]的值[999999999]超出允许范围[0 - 200]！"},
    };
    for (const auto &c : cases) {
        // setData takes any text; only save checks the range, and its message uses the list's
        // column caption 每页行数 rather than the dialog's.
        ASSERT_TRUE(formats.setData(formats.index(3, c.field), QString::fromLatin1(c.text)));
        form.save();
        EXPECT_EQ(sink.lastText(), QString::fromUtf8(c.message));
        EXPECT_EQ(stored(), QStringLiteral("1,7"));
        // Dropped so the next case starts again from the stored row.
        formats.cancelUpdates();
    }
    ASSERT_TRUE(formats.setData(formats.index(3, copies), QStringLiteral("2")));
    ASSERT_TRUE(formats.setData(formats.index(3, rows), QStringLiteral("12")));
    form.save();
    EXPECT_EQ(sink.lastText(), QStringLiteral("保存成功！"));
    EXPECT_EQ(stored(), QStringLiteral("2,12"));
}

// Runs each parameterized test on both database engines.
INSTANTIATE_ON_BOTH_ENGINES(PrintFormatRangesTest);

} // namespace
