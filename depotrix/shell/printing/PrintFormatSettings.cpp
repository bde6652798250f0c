/*
 * Reads and writes print format settings, kept as rows of GG_PZ for documents and GG_BB for
 * reports. An administrator edits the row itself, which is the global format. Any other operator's
 * file and preview choices go to the ini, with the row's values as defaults; rows per page and
 * copies are read through the ini for everyone. A named template file is read and checked by
 * readTemplateFile before its bytes are stored in FileData, and the list functions do this for
 * every row of a table.
 */
#include "depotrix/shell/printing/PrintFormatSettings.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/printing/ReportTemplate.h"

#include "common/DbError.h"
#include "common/SqlValues.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

QString table(PrintFormatKind kind)
{
    return kind == PrintFormatKind::Document ? tbl::GG_PZ : tbl::GG_BB;
}

// Trims and parses; blank or non-numeric text gives nothing, and the caller then leaves the stored
// value as it was.
std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QString rangeProblem(const QString &caption, const QString &text, int lowest, int highest)
{
    bool ok = false;
    // Text that is not a number is not reported here, since wholeNumber later skips it. Parsing as
    // a 64-bit value lets a figure past the int range still be reported as out of range.
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || (value >= lowest && value <= highest))
        return {};
    return QStringLiteral("[%1]的值[%2]超出允许范围[%3 - %4]！").arg(caption, text.trimmed()).arg(lowest).arg(highest);
}

// The checked template a name points at, when there is a file of that name (a pipe or a device
// counts: it is refused by what it holds, not skipped).
std::optional<QByteArray> namedTemplate(const QString &folder, const QString &fileName)
{
    // An empty name, or a name with no file in the format's folder, gives nothing, so the stored
    // template stays.
    if (fileName.isEmpty())
        return std::nullopt;
    const QString path = resolveInFolder(folder, fileName);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return readTemplateFile(path);
}

} // namespace

PrintFormatSettings loadPrintFormatSettings(const PrintFormatScope &scope, PrintFormatKind kind,
                                            const QString &shortName)
{
    PrintFormatSettings s;
    s.kind = kind;
    s.shortName = shortName;
    const bool document = kind == PrintFormatKind::Document;
    QSqlQuery query = scope.db.exec(QStringLiteral("SELECT * FROM %1 WHERE ShortName = ?").arg(table(kind)),
                                    {shortName});
    // With no row for the short name, the settings come back with found false and only kind and
    // short name set, and savePrintFormatSettings then does nothing.
    if (!query.next())
        return s;
    s.found = true;
    s.fullName = query.value(col::FullName).toString();
    if (document)
        s.attribute = query.value(col::Attribute).toString();
    s.folder = customFormatFolder(scope.programFolder, kind, s.fullName);
    s.place = scope.administrator ? globalFormatFolder(scope.programFolder, kind) : s.folder;
    // The suggested file name: the administrator's has 打印格式 between the full name and the
    // attribute, which only document rows fill.
    s.newName = scope.administrator ? s.fullName + QStringLiteral("打印格式") + s.attribute : s.fullName + s.attribute;
    s.showRows = document && hasRowsPerPage(shortName);
    // Only the CKD document offers copies; rows per page appear only for documents that
    // hasRowsPerPage accepts.
    s.showCopies = document && shortName.compare(QLatin1String("CKD"), Qt::CaseInsensitive) == 0;

    const QString rowFile = query.value(col::FileName).toString();
    // Anything but F, in either case, counts as preview, so a NULL or empty column previews.
    const bool rowPreview = query.value(col::Preview).toString().compare(QLatin1String("F"), Qt::CaseInsensitive) != 0;
    const int rowRows = document ? query.value(col::AllRows).toInt() : 0;
    const QVariant copies = document ? query.value(col::AllCopies) : QVariant();
    // Copies default to 1 when the column is NULL or empty; report rows read neither column.
    const int rowCopies = copies.isNull() || copies.toString().isEmpty() ? 1 : copies.toInt();

    if (scope.administrator) {
        // The copy a print would use, written from the stored template as a print writes it.
        s.workingCopy = document ? getDocPrintFormat(scope, shortName).fileName
                                 : getReportPrintFormat(scope, shortName).fileName;
        s.fileName = s.workingCopy.isEmpty() ? rowFile : QDir::toNativeSeparators(s.workingCopy);
        s.preview = rowPreview;
    } else {
        s.fileName = scope.ini.readString(shortName, QStringLiteral("FileName"), rowFile);
        s.preview = scope.ini.readBool(shortName, QStringLiteral("Preview"), rowPreview);
    }
    // Rows and copies are read through the ini for the administrator and others alike, falling
    // back on the row.
    s.rows = QString::number(scope.ini.readInteger(shortName, QStringLiteral("AllRows"), rowRows));
    s.copies = QString::number(scope.ini.readInteger(shortName, QStringLiteral("AllCopies"), rowCopies));
    return s;
}

void savePrintFormatSettings(const PrintFormatScope &scope, const PrintFormatSettings &s)
{
    if (!s.found)
        return;
    const std::optional<QByteArray> content = namedTemplate(s.folder, s.fileName);
    // Another operator's changes stay in the ini. Rows and copies are written only when the dialog
    // shows them and they parse as whole numbers.
    if (!scope.administrator) {
        scope.ini.writeString(s.shortName, QStringLiteral("FileName"), s.fileName);
        scope.ini.writeBool(s.shortName, QStringLiteral("Preview"), s.preview);
        if (s.showRows)
            if (const auto rows = wholeNumber(s.rows))
                scope.ini.writeInteger(s.shortName, QStringLiteral("AllRows"), *rows);
        if (s.showCopies)
            if (const auto copies = wholeNumber(s.copies))
                scope.ini.writeInteger(s.shortName, QStringLiteral("AllCopies"), *copies);
        return;
    }

    QStringList assignments = {QStringLiteral("Preview = ?")};
    // Preview is stored as T or F, which loadPrintFormatSettings reads back.
    QVariantList params = {s.preview ? QStringLiteral("T") : QStringLiteral("F")};
    // The working copy shown and kept leaves the row's file name as it was; its text is stored when
    // designing changed it.
    const bool keptCopy = !s.workingCopy.isEmpty()
                          && QDir::fromNativeSeparators(s.fileName) == QDir::fromNativeSeparators(s.workingCopy);
    if (!keptCopy) {
        assignments << QStringLiteral("FileName = ?");
        params << s.fileName;
    }
    if (s.showRows)
        if (const auto rows = wholeNumber(s.rows)) {
            assignments << QStringLiteral("AllRows = ?");
            params << *rows;
        }
    if (s.showCopies)
        if (const auto copies = wholeNumber(s.copies)) {
            assignments << QStringLiteral("AllCopies = ?");
            params << *copies;
        }
    // FileData and AddDate change only when the named file was read, and either it is not the kept
    // working copy or its bytes differ from the stored template. Reopening and saving an untouched
    // working copy therefore writes only Preview and the numbers.
    const bool changed =
        content
        && (!keptCopy
            || scope.db.scalar(QStringLiteral("SELECT FileData FROM %1 WHERE ShortName = ?").arg(table(s.kind)),
                               {s.shortName})
                       .toByteArray()
                   != *content);
    if (changed) {
        assignments << QStringLiteral("AddDate = ?") << QStringLiteral("FileData = ?");
        params << dateTimeText(scope.db.serverNow()) << *content;
    }
    // The short name goes last, for the WHERE that follows the SET list, which was built in the
    // same order as params.
    params << s.shortName;
    scope.db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE ShortName = ?")
                         .arg(table(s.kind), assignments.join(QStringLiteral(", "))),
                     params);
}

// Copies must lie between 1 and kMaxPrintCopies; text that is not a number passes here.
QString printCopiesProblem(const QString &caption, const QString &text)
{
    return rangeProblem(caption, text, 1, kMaxPrintCopies);
}

// Rows per page may be 0, unlike copies.
QString rowsPerPageProblem(const QString &caption, const QString &text)
{
    return rangeProblem(caption, text, 0, kMaxRowsPerPage);
}

QString printFormatSettingsProblem(const PrintFormatSettings &s)
{
    // Rows are checked before copies, so only the first problem found is reported; an empty result
    // means the settings may be saved.
    if (s.showRows)
        if (const QString problem = rowsPerPageProblem(QStringLiteral("每页打印行数"), s.rows); !problem.isEmpty())
            return problem;
    if (s.showCopies)
        return printCopiesProblem(QStringLiteral("打印份数"), s.copies);
    return {};
}

QString printFormatDialogTitle(const PrintFormatSettings &settings, bool administrator)
{
    return QStringLiteral("<<") + settings.fullName + QStringLiteral(">>打印格式设置")
           + (administrator ? QStringLiteral(" ( 全局打印格式 )") : QStringLiteral(" ( 自定义打印格式 )"));
}

void loadPrintFormatList(Database &db, CachedDataSet &formats, PrintFormatKind kind)
{
    // The fields in the order the list shows them; the rest of the row follows as the query brings it.
    if (formats.fieldCount() == 0) {
        // The fields are defined only while the dataset has none, so reloading keeps them. Report
        // lists leave out copies and rows, and FileData is loaded but never shown.
        const bool documents = kind == PrintFormatKind::Document;
        const std::pair<const char *, FieldKind> shown[] = {
            {col::FullName, FieldKind::Text},   {col::FileName, FieldKind::Text}, {col::AllCopies, FieldKind::Integer},
            {col::AllRows, FieldKind::Integer}, {col::Preview, FieldKind::Flag},  {col::AddDate, FieldKind::DateTime},
            {col::FileData, FieldKind::Blob}};
        for (const auto &[name, fieldKind] : shown) {
            if (!documents && (qstrcmp(name, col::AllCopies) == 0 || qstrcmp(name, col::AllRows) == 0))
                continue; // report formats have neither
            DataField field;
            field.name = QString::fromLatin1(name);
            field.kind = fieldKind;
            field.visible = fieldKind != FieldKind::Blob;
            formats.addField(field);
        }
    }
    formats.load(db, QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table(kind)));
    // Saving writes back to the same table, picking rows by ShortName.
    formats.setUpdateTable(table(kind), {col::ShortName});
}

void savePrintFormatList(Database &db, CachedDataSet &formats, const QString &programFolder, PrintFormatKind kind)
{
    // fieldIndex gives -1 for a report list, which has no copies or rows, so their checks are
    // skipped.
    const int copies = formats.fieldIndex(col::AllCopies);
    const int rows = formats.fieldIndex(col::AllRows);
    for (int row = 0; row < formats.rowCount(); ++row) {
        // Only changed rows are checked, and the first problem throws DbError before anything is
        // written.
        if (formats.rowState(row) == RowState::Unchanged)
            continue;
        if (copies >= 0)
            if (const QString problem = printCopiesProblem(formats.field(copies).caption(),
                                                           formats.text(row, col::AllCopies));
                !problem.isEmpty())
                throw DbError(problem);
        if (rows >= 0)
            if (const QString problem = rowsPerPageProblem(formats.field(rows).caption(),
                                                           formats.text(row, col::AllRows));
                !problem.isEmpty())
                throw DbError(problem);
    }
    // Every file is checked before any row takes one.
    QList<std::pair<int, QByteArray>> templates;
    // Every row's named file is read, whether or not the row changed; a name with no file behind
    // it leaves that row's FileData as it was.
    for (int row = 0; row < formats.rowCount(); ++row) {
        const QString folder = customFormatFolder(programFolder, kind, formats.text(row, col::FullName));
        if (const auto content = namedTemplate(folder, formats.text(row, col::FileName).trimmed()))
            templates.append({row, *content});
    }
    const QDateTime now = db.serverNow();
    for (const auto &[row, content] : templates) {
        formats.setValue(row, col::FileData, content);
        formats.setValue(row, col::AddDate, now);
    }
    formats.apply(db);
}
