#pragma once

#include "common/Database.h"
#include "common/IniFile.h"
#include "common/MessageSink.h"

#include <QDateTime>
#include <QString>

// Which template a document or report prints with. Every format has a row in GG_PZ (documents) or
// GG_BB (reports) holding the template itself, shared by all computers; each employee uses either
// those shared ("global") templates or his or her own ("custom") ones on this computer, chosen in
// PrintFormat.ini. The administrator always uses the global ones.

enum class PrintFormatKind { Document, Report }; // "DJ", "BB"

// Who prints, and where this computer keeps its templates and settings.
struct PrintFormatScope {
    Database &db;
    IniFile &ini; // PrintFormat.ini
    QString programFolder;
    QString userCode; // CurrentUserCode
    bool administrator = false;
};

struct PrintFormatChoice {
    QString fileName; // the template file to print with; empty when there is none
    bool preview = true;
    int allRows = 0; // lines per page of forms with a fixed number of lines
    int allCopies = 1;
    QString fullName;
    QString attribute;
};

// "1" custom, "2" global (always for the administrator); anything else means no template.
QString printFormatMode(const PrintFormatScope &scope, PrintFormatKind kind);

// Short names whose lines per page and copies may be set per computer.
bool hasRowsPerPage(const QString &shortName);

// The template of a document format (GG_PZ) or a report format (GG_BB). In global mode the row's
// template is kept as a working copy under "全局打印格式", rewritten when the row was saved after
// the copy was written. Throws DbError.
PrintFormatChoice getDocPrintFormat(const PrintFormatScope &scope, const QString &shortName);
PrintFormatChoice getReportPrintFormat(const PrintFormatScope &scope, const QString &shortName);

// True, after telling the employee, when he or she uses global formats and so may not set any.
bool refusePrintFormatSetup(const PrintFormatScope &scope, PrintFormatKind kind, MessageSink &messages);

// "PrintFormatDJ" or "PrintFormatBB" in the program folder.
QString printFormatRoot(const QString &programFolder, PrintFormatKind kind);
// The custom templates of a format: <root>/自定义打印格式/<FullName>.
QString customFormatFolder(const QString &programFolder, PrintFormatKind kind, const QString &fullName);
// A database text made into one harmless file-name component: separators, "..", drive and device
// characters cannot lead out of the folder it is used in.
QString safeFileNamePart(const QString &text);
// Where the global working copies lie: <root>/全局打印格式.
QString globalFormatFolder(const QString &programFolder, PrintFormatKind kind);
// The global working copy of a format: <root>/全局打印格式/<FullName>打印格式<Attribute><.ext of
// FileName>, every part made safe; empty when the result would still fall outside that folder.
QString globalCopyPath(const QString &programFolder, PrintFormatKind kind, const QString &fullName,
                       const QString &attribute, const QString &storedFileName);
// A bare file name (no separator of either kind) taken inside `folder`; any other name as it is.
QString resolveInFolder(const QString &folder, const QString &fileName);
