/*
 * Decides which template file a document or report prints with, and where templates are kept on
 * disk. resolve reads the format's row from GG_PZ or GG_BB and then acts on the employee's mode:
 * "1" (custom) takes the file name and per-computer settings from the ini and looks for the file
 * in the custom folders; "2" (global, always for the administrator) keeps a working copy of the
 * row's stored template under the global folder, rewriting it when the row's AddDate is newer. The
 * path helpers build every folder from the program folder and pass database texts through
 * safeFileNamePart so each stays one name component.
 */
#include "depotrix/shell/printing/PrintFormats.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/printing/ReportTemplate.h"

#include "common/AtomicFile.h"
#include "common/SqlValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

const QString kCustomFolder = QStringLiteral("自定义打印格式");
const QString kGlobalFolder = QStringLiteral("全局打印格式");

// The BM_YG column that holds an employee's mode for this kind of format.
QString modeColumn(PrintFormatKind kind)
{
    return kind == PrintFormatKind::Document ? col::PrintFormatDJ : col::PrintFormatBB;
}

QString formatTable(PrintFormatKind kind)
{
    return kind == PrintFormatKind::Document ? tbl::GG_PZ : tbl::GG_BB;
}

bool hasSeparator(const QString &name)
{
    return name.contains(u'/') || name.contains(u'\\');
}

struct FormatRow {
    bool found = false;
    QString fullName;
    QString attribute;
    QString fileName;
    bool preview = true;
    int allRows = 0;
    int allCopies = 1;
    QDateTime addDate;
};

// Report rows have no Attribute, AllRows or AllCopies, so those fields keep their defaults (empty,
// 0, 1); found stays false when no row has the short name.
FormatRow readFormatRow(Database &db, PrintFormatKind kind, const QString &shortName)
{
    const bool document = kind == PrintFormatKind::Document;
    const QString columns = document
                                ? QStringLiteral("FullName, Attribute, FileName, Preview, AllRows, AllCopies, AddDate")
                                : QStringLiteral("FullName, FileName, Preview, AddDate");
    QSqlQuery query = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE ShortName = ?").arg(columns, formatTable(kind)),
                              {shortName});
    FormatRow row;
    if (!query.next())
        return row;
    row.found = true;
    row.fullName = query.value(col::FullName).toString();
    row.fileName = query.value(col::FileName).toString().trimmed();
    // Preview is off only for the text "F" in either case: "f" gives false, while "T", empty or
    // null give true.
    row.preview = query.value(col::Preview).toString().compare(QLatin1String("F"), Qt::CaseInsensitive) != 0;
    row.addDate = toDateTime(query.value(col::AddDate));
    if (document) {
        row.attribute = query.value(col::Attribute).toString();
        row.allRows = query.value(col::AllRows).toInt();
        const QVariant copies = query.value(col::AllCopies);
        // A null AllCopies means one copy; any other value goes through toInt, so a text that is
        // not a number gives 0.
        row.allCopies = copies.isNull() ? 1 : copies.toInt();
    }
    return row;
}

// Custom mode: the ini's file (the row's by default), a bare name looked for in the custom folder of
// the format first and then in the root's folder named after it.
QString customFile(const PrintFormatScope &scope, PrintFormatKind kind, const FormatRow &row, const QString &file)
{
    // With no file name from the ini or the row there is no template.
    if (file.isEmpty())
        return {};
    QString path = file;
    // A name containing a separator is used as it is; only bare names are searched for.
    if (!hasSeparator(file)) {
        path = resolveInFolder(customFormatFolder(scope.programFolder, kind, row.fullName), file);
        // For example "a.rpt" of the format "入库单" is looked for first in <root>/自定义打印格式/入库单/a.rpt
        // and then in <root>/入库单/a.rpt.
        if (!QFileInfo::exists(path))
            path = resolveInFolder(
                QDir(printFormatRoot(scope.programFolder, kind)).filePath(safeFileNamePart(row.fullName)), file);
    }
    // A missing path or a directory yields empty, which means no template.
    return QFileInfo(path).isFile() ? path : QString();
}

// Global mode: the working copy, rewritten from the row's blob when it is missing or older than the
// row's AddDate.
QString globalFile(const PrintFormatScope &scope, PrintFormatKind kind, const QString &shortName, const FormatRow &row)
{
    // Reports pass "x." plus kTemplateExtension, so only that extension reaches the copy's name;
    // documents take the extension of their FileName.
    const QString stored = kind == PrintFormatKind::Document ? row.fileName : QStringLiteral("x.") + kTemplateExtension;
    const QString path = globalCopyPath(scope.programFolder, kind, row.fullName, row.attribute, stored);
    // Empty when globalCopyPath refuses a name that would fall outside the global folder.
    if (path.isEmpty())
        return {};
    // Creates the folder first so that the atomic write below has somewhere to put the file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QFileInfo copy(path);
    // A copy written before the row's AddDate is stale and is removed so that the next step
    // fetches the blob again; with no valid AddDate an existing copy is always kept.
    if (copy.exists() && row.addDate.isValid() && copy.lastModified() < row.addDate)
        QFile::remove(path);
    if (!QFileInfo::exists(path)) {
        const QVariant blob = scope.db.scalar(
            QStringLiteral("SELECT FileData FROM %1 WHERE ShortName = ?").arg(formatTable(kind)), {shortName});
        // A null or missing blob writes nothing, and the check below then returns empty.
        if (blob.isValid() && !blob.isNull())
            writeFileAtomically(path, blob.toByteArray());
    }
    return QFileInfo(path).isFile() ? path : QString();
}

PrintFormatChoice resolve(const PrintFormatScope &scope, PrintFormatKind kind, const QString &shortName)
{
    PrintFormatChoice choice;
    // The mode is read before the row exists, so for an employee BM_YG is queried even when the
    // format is unknown.
    const QString mode = printFormatMode(scope, kind);
    const FormatRow row = readFormatRow(scope.db, kind, shortName);
    if (!row.found)
        return choice;
    choice.fullName = row.fullName;
    choice.attribute = row.attribute;
    choice.preview = row.preview;
    choice.allRows = row.allRows;
    choice.allCopies = row.allCopies;
    // The ini section is the short name, and the row's values are the defaults for missing keys.
    // Lines per page and copies come from the ini only for document formats listed in
    // hasRowsPerPage; every other format keeps the row's values.
    if (mode == QLatin1String("1")) {
        const QString file = scope.ini.readString(shortName, QStringLiteral("FileName"), row.fileName);
        choice.preview = scope.ini.readBool(shortName, QStringLiteral("Preview"), row.preview);
        if (kind == PrintFormatKind::Document && hasRowsPerPage(shortName)) {
            choice.allRows = scope.ini.readInteger(shortName, QStringLiteral("AllRows"), row.allRows);
            choice.allCopies = scope.ini.readInteger(shortName, QStringLiteral("AllCopies"), row.allCopies);
        }
        choice.fileName = customFile(scope, kind, row, file);
    } else if (mode == QLatin1String("2")) {
        choice.fileName = globalFile(scope, kind, shortName, row);
    }
    return choice;
}

} // namespace

QString printFormatMode(const PrintFormatScope &scope, PrintFormatKind kind)
{
    // The administrator's mode is fixed, so BM_YG is never read for the administrator.
    if (scope.administrator)
        return QStringLiteral("2");
    // The result is trimmed so that a padded " 1 " compares equal to "1".
    return scope.db.scalar(QStringLiteral("SELECT %1 FROM BM_YG WHERE BM = ?").arg(modeColumn(kind)), {scope.userCode})
        .toString()
        .trimmed();
}

bool hasRowsPerPage(const QString &shortName)
{
    static const QStringList names = {QStringLiteral("DHD"), QStringLiteral("SGD"), QStringLiteral("RKD"),
                                      QStringLiteral("DBD"), QStringLiteral("CKD")};
    // Matching ignores letter case, so "rkd" counts as well.
    return names.contains(shortName, Qt::CaseInsensitive);
}

PrintFormatChoice getDocPrintFormat(const PrintFormatScope &scope, const QString &shortName)
{
    return resolve(scope, PrintFormatKind::Document, shortName);
}

PrintFormatChoice getReportPrintFormat(const PrintFormatScope &scope, const QString &shortName)
{
    return resolve(scope, PrintFormatKind::Report, shortName);
}

bool refusePrintFormatSetup(const PrintFormatScope &scope, PrintFormatKind kind, MessageSink &messages)
{
    // Only employees whose mode is global are refused; custom or unset modes may go on to the
    // setup.
    if (scope.administrator || printFormatMode(scope, kind) != QLatin1String("2"))
        return false;
    const QString area = kind == PrintFormatKind::Document ? QStringLiteral("单据打印格式")
                                                           : QStringLiteral("业务报表打印格式");
    Message message;
    message.text = QStringLiteral("您在[基础资料->员工资料->") + area
                   + QStringLiteral("]中设置的是使用[全局打印格式]。") + QStringLiteral("\r\r")
                   + QStringLiteral("您无权进行[打印格式设置(即自定义格式)]操作！");
    message.caption = QStringLiteral("提示");
    message.buttons = MsgOk;
    messages.show(message);
    return true;
}

QString printFormatRoot(const QString &programFolder, PrintFormatKind kind)
{
    return QDir(programFolder)
        .filePath(kind == PrintFormatKind::Document ? QStringLiteral("PrintFormatDJ")
                                                    : QStringLiteral("PrintFormatBB"));
}

QString customFormatFolder(const QString &programFolder, PrintFormatKind kind, const QString &fullName)
{
    return QDir(printFormatRoot(programFolder, kind)).filePath(kCustomFolder + u'/' + safeFileNamePart(fullName));
}

QString safeFileNamePart(const QString &text)
{
    QString result;
    for (QChar c : text) {
        // Control characters and the characters separating paths, drives or wildcards become '_',
        // so "A/B:C" becomes "A_B_C".
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            result += u'_';
        else
            result += c;
    }
    // Leading dots would make "..", "." or a hidden file; trailing ones vanish on Windows.
    result = result.trimmed();
    // Leading dots become '_' ("..x" becomes "__x", ".." becomes "__"), and trailing dots are
    // dropped. The final trim removes spaces that chopping uncovers: "a ." becomes "a " and then
    // "a".
    for (qsizetype i = 0; i < result.size() && result.at(i) == u'.'; ++i)
        result[i] = u'_';
    while (result.endsWith(u'.'))
        result.chop(1);
    return result.trimmed();
}

QString globalFormatFolder(const QString &programFolder, PrintFormatKind kind)
{
    return QDir(printFormatRoot(programFolder, kind)).filePath(kGlobalFolder);
}

QString globalCopyPath(const QString &programFolder, PrintFormatKind kind, const QString &fullName,
                       const QString &attribute, const QString &storedFileName)
{
    const QString folder = globalFormatFolder(programFolder, kind);
    QString stored = storedFileName;
    // Backslashes are turned into '/' first, so on any platform the suffix is taken from the last
    // path component: "dir.v1\form" has no suffix rather than "v1\form".
    stored.replace(u'\\', u'/');
    QString extension;
    const QString suffix = QFileInfo(stored).suffix();
    // Only letters and digits of the suffix are kept, so "a.r-3" gives the extension "r3".
    for (QChar c : suffix)
        if (c.isLetterOrNumber())
            extension += c;
    // For example FullName "入库单", Attribute "DJ" and FileName "a.rpt" give "入库单打印格式DJ.rpt". The
    // whole name is made safe once more, because joining the parts can add a trailing dot.
    const QString name = safeFileNamePart(safeFileNamePart(fullName) + QStringLiteral("打印格式")
                                          + safeFileNamePart(attribute)
                                          + (extension.isEmpty() ? QString() : u'.' + extension));
    if (name.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(name);
    // Last guard: the file's parent folder must be exactly the global folder, otherwise there is
    // no path.
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        return {};
    return path;
}

QString resolveInFolder(const QString &folder, const QString &fileName)
{
    // A name with a separator of either kind is left unchanged and is not joined to the folder.
    if (hasSeparator(fileName))
        return fileName;
    return QDir(folder).filePath(fileName);
}
