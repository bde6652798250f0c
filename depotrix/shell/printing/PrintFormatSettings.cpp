#include "depotrix/shell/printing/PrintFormatSettings.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"

#include "common/DbError.h"
#include "common/SqlValues.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

QString table(PrintFormatKind kind)
{
    return kind == PrintFormatKind::Document ? tbl::GG_PZ : tbl::GG_BB;
}

std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QString rangeProblem(const QString &caption, const QString &text, int lowest, int highest)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || (value >= lowest && value <= highest))
        return {};
    return QStringLiteral("[%1]的值[%2]超出允许范围[%3 - %4]！").arg(caption, text.trimmed()).arg(lowest).arg(highest);
}

QByteArray fileContent(const QString &path, bool &exists)
{
    QFile file(path);
    exists = QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
    return exists ? file.readAll() : QByteArray();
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
    if (!query.next())
        return s;
    s.found = true;
    s.fullName = query.value(col::FullName).toString();
    if (document)
        s.attribute = query.value(col::Attribute).toString();
    s.folder = customFormatFolder(scope.programFolder, kind, s.fullName);
    s.showRows = document && hasRowsPerPage(shortName);
    s.showCopies = document && shortName.compare(QLatin1String("CKD"), Qt::CaseInsensitive) == 0;

    const QString rowFile = query.value(col::FileName).toString();
    const bool rowPreview = query.value(col::Preview).toString().compare(QLatin1String("F"), Qt::CaseInsensitive) != 0;
    const int rowRows = document ? query.value(col::AllRows).toInt() : 0;
    const QVariant copies = document ? query.value(col::AllCopies) : QVariant();
    const int rowCopies = copies.isNull() || copies.toString().isEmpty() ? 1 : copies.toInt();

    if (scope.administrator) {
        s.fileName = rowFile;
        s.preview = rowPreview;
    } else {
        s.fileName = scope.ini.readString(shortName, QStringLiteral("FileName"), rowFile);
        s.preview = scope.ini.readBool(shortName, QStringLiteral("Preview"), rowPreview);
    }
    s.rows = QString::number(scope.ini.readInteger(shortName, QStringLiteral("AllRows"), rowRows));
    s.copies = QString::number(scope.ini.readInteger(shortName, QStringLiteral("AllCopies"), rowCopies));
    return s;
}

void savePrintFormatSettings(const PrintFormatScope &scope, const PrintFormatSettings &s)
{
    if (!s.found)
        return;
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

    QStringList assignments = {QStringLiteral("FileName = ?"), QStringLiteral("Preview = ?")};
    QVariantList params = {s.fileName, s.preview ? QStringLiteral("T") : QStringLiteral("F")};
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
    bool exists = false;
    const QByteArray content = s.fileName.isEmpty() ? QByteArray()
                                                    : fileContent(resolveInFolder(s.folder, s.fileName), exists);
    if (exists) {
        assignments << QStringLiteral("AddDate = ?") << QStringLiteral("FileData = ?");
        params << dateTimeText(scope.db.serverNow()) << content;
    }
    params << s.shortName;
    scope.db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE ShortName = ?")
                         .arg(table(s.kind), assignments.join(QStringLiteral(", "))),
                     params);
}

QString printCopiesProblem(const QString &caption, const QString &text)
{
    return rangeProblem(caption, text, 1, kMaxPrintCopies);
}

QString rowsPerPageProblem(const QString &caption, const QString &text)
{
    return rangeProblem(caption, text, 0, kMaxRowsPerPage);
}

QString printFormatSettingsProblem(const PrintFormatSettings &s)
{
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
    if (!formats.hasField(col::FileData)) {
        DataField data;
        data.name = col::FileData;
        data.kind = FieldKind::Blob;
        data.visible = false;
        formats.addField(data);
        DataField added;
        added.name = col::AddDate;
        added.kind = FieldKind::DateTime;
        formats.addField(added);
        DataField preview;
        preview.name = col::Preview;
        preview.kind = FieldKind::Flag;
        formats.addField(preview);
    }
    // Documents show their name with the variant, e.g. "入库单DJ".
    const QString name = kind == PrintFormatKind::Document
                             ? QStringLiteral(", FullName || COALESCE(Attribute, '') AS DJMC")
                             : QString();
    formats.load(db, QStringLiteral("SELECT %1.*%2 FROM %1 ORDER BY ID").arg(table(kind), name));
    formats.setUpdateTable(table(kind), {col::ShortName});
    const int computed = formats.fieldIndex(QStringLiteral("DJMC"));
    if (computed >= 0) {
        DataField field = formats.field(computed);
        field.stored = false;
        field.readOnly = true;
        formats.updateField(computed, field);
    }
}

void savePrintFormatList(Database &db, CachedDataSet &formats, const QString &programFolder, PrintFormatKind kind)
{
    const int copies = formats.fieldIndex(col::AllCopies);
    const int rows = formats.fieldIndex(col::AllRows);
    for (int row = 0; row < formats.rowCount(); ++row) {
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
    const QDateTime now = db.serverNow();
    for (int row = 0; row < formats.rowCount(); ++row) {
        const QString fileName = formats.text(row, col::FileName).trimmed();
        if (fileName.isEmpty())
            continue;
        const QString folder = customFormatFolder(programFolder, kind, formats.text(row, col::FullName));
        bool exists = false;
        const QByteArray content = fileContent(resolveInFolder(folder, fileName), exists);
        if (!exists)
            continue;
        formats.setValue(row, col::FileData, content);
        formats.setValue(row, col::AddDate, now);
    }
    formats.apply(db);
}
