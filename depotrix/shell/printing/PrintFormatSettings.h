#pragma once

#include "depotrix/shell/printing/PrintFormats.h"

class CachedDataSet;

// What the per-format setting dialog shows and stores: an employee's values go to this computer's
// PrintFormat.ini, the administrator's into the format's row together with the template itself.
// The administrator works on the shared template: the dialog shows the working copy that prints
// (under "全局打印格式") and designing edits that file.
struct PrintFormatSettings {
    PrintFormatKind kind = PrintFormatKind::Document;
    QString shortName;
    QString fullName;
    QString attribute; // a document format's variant, e.g. "DJ"
    QString folder;    // where bare file names are taken: the format's custom folder
    QString place;     // where its templates are kept and new ones designed: the administrator's are global
    QString newName;   // what a template designed from nothing is named after
    QString fileName;
    QString workingCopy; // the administrator's: the file the format prints with when the dialog opened
    bool preview = true;
    bool showRows = false;   // "每页打印行数：" applies to this format
    bool showCopies = false; // "打印份数：" applies to this format
    QString rows;
    QString copies;
    bool found = false; // the format has a row
};

PrintFormatSettings loadPrintFormatSettings(const PrintFormatScope &scope, PrintFormatKind kind,
                                            const QString &shortName);
// A template file that is named and there is read and checked first (readTemplateFile): a file too
// big or no template throws TemplateError with nothing stored. Throws DbError, or std::runtime_error
// when the ini file cannot be written.
void savePrintFormatSettings(const PrintFormatScope &scope, const PrintFormatSettings &settings);

// What copies and lines per page may be set to; 0 lines leaves the form's own count.
constexpr int kMaxPrintCopies = 99;
constexpr int kMaxRowsPerPage = 200;
// "[<caption>]的值[<text>]超出允许范围[1 - 99]！" when `text` is a whole number outside what copies may
// be, and likewise for lines per page; empty otherwise (a text that is no whole number is not stored).
QString printCopiesProblem(const QString &caption, const QString &text);
QString rowsPerPageProblem(const QString &caption, const QString &text);
// The first problem of the values the dialog shows, or empty.
QString printFormatSettingsProblem(const PrintFormatSettings &settings);

// "<<入库单>>打印格式设置 ( 自定义打印格式 )"
QString printFormatDialogTitle(const PrintFormatSettings &settings, bool administrator);

// The rows of GG_PZ or GG_BB in list order, ready for editing and for savePrintFormatList.
void loadPrintFormatList(Database &db, CachedDataSet &formats, PrintFormatKind kind);

// The lists of formats: every row whose template file exists (a bare name taken in the format's
// custom folder) gets that file as its template and the server's time as AddDate; then all
// changes are written in one transaction. Throws DbError with nothing written, also when a changed
// row's copies or lines per page are out of range, or TemplateError when a file is no template.
void savePrintFormatList(Database &db, CachedDataSet &formats, const QString &programFolder, PrintFormatKind kind);
