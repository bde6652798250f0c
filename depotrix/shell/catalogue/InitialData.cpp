/*
 * Loads a new account set's starting rows from per-table CSV files. installMissing puts the
 * compiled-in files into a writable folder, and parseCsv splits a file's text into a header and
 * rows. loadTable maps the header names to the table's catalogue columns and inserts each row,
 * with fieldValue converting every field by its column type.
 */
#include "depotrix/shell/catalogue/InitialData.h"

#include "common/DbError.h"
#include "common/Decimal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace InitialData {

namespace {

// Converts one CSV field according to the catalogue type. For example, an empty field is NULL in
// an int column but the empty text in a varchar one. "12.50" in a numeric column becomes a
// Decimal, and "abc" in an int column throws a DbError that names the column.
QVariant fieldValue(const CatalogueColumn &column, const QString &field)
{
    const bool isText = column.type == u"varchar" || column.type == u"text";
    if (field == u"\\N" || (field.isEmpty() && !isText))
        return QVariant();
    if (column.type == u"numeric") {
        const std::optional<Decimal> value = Decimal::parse(field);
        if (!value)
            throw DbError(QStringLiteral("字段%1的值[%2]不是数值").arg(column.name, field));
        return QVariant::fromValue(*value);
    }
    if (column.type == u"int" || column.type == u"integer" || column.type == u"identity") {
        bool ok = false;
        const qlonglong value = field.toLongLong(&ok);
        if (!ok)
            throw DbError(QStringLiteral("字段%1的值[%2]不是整数").arg(column.name, field));
        return value;
    }
    if (column.type == u"blob")
        return QByteArray::fromBase64(field.toLatin1());
    // A null QString would be bound as NULL; the empty text must stay a text.
    return field.isEmpty() ? QStringLiteral("") : field;
}

} // namespace

QString shippedFolder()
{
    return QStringLiteral(":/catalogue/ShareDATA");
}

void installMissing(const QString &folder)
{
    QDir().mkpath(folder);
    const QDir shipped(shippedFolder());
    for (const QString &name : shipped.entryList({QStringLiteral("*.csv")}, QDir::Files)) {
        const QString target = QDir(folder).filePath(name);
        // Existing files are left alone, so an installation's edited copies survive later calls.
        if (QFileInfo::exists(target))
            continue;
        if (!QFile::copy(shipped.filePath(name), target))
            throw DbError(QStringLiteral("无法写入文件%1").arg(QDir::toNativeSeparators(target)));
        // Files copied out of Qt resources come out read-only, so the owner is given write access
        // to make them editable.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
}

CsvTable parseCsv(const QString &text)
{
    QList<QStringList> lines;
    QStringList current;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    auto endField = [&] {
        current << field;
        field.clear();
        fieldStarted = false;
    };
    auto endLine = [&] {
        endField();
        // A line holding one empty field is a blank line and is dropped, so blank lines and a
        // trailing newline add no rows.
        if (!(current.size() == 1 && current.front().isEmpty()))
            lines << current;
        current.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == u',') {
            endField();
        } else if (c == u'\n') {
            endLine();
        } else if (c != u'\r' && c != QChar(0xFEFF)) {
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted)
        throw DbError(QStringLiteral("文件中的引号没有结束"));
    // Flushes a last line that has no closing newline.
    if (fieldStarted || !current.isEmpty())
        endLine();
    CsvTable table;
    if (lines.isEmpty())
        return table;
    table.header = lines.takeFirst();
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].size() != table.header.size())
            throw DbError(QStringLiteral("第%1行的字段数与标题行不符").arg(i + 2));
    table.rows = lines;
    return table;
}

bool loadTable(Database &db, const CatalogueTable &table, const QString &folder)
{
    QFile file(QDir(folder).filePath(table.name + QStringLiteral(".csv")));
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(file.errorString());
    const CsvTable csv = parseCsv(QString::fromUtf8(file.readAll()));

    QList<int> fields;
    QList<const CatalogueColumn *> columns;
    for (int i = 0; i < csv.header.size(); ++i) {
        // Header names are trimmed and matched case-insensitively against the catalogue. fields[i]
        // is the CSV position that feeds columns[i].
        if (const CatalogueColumn *column = table.column(csv.header[i].trimmed())) {
            fields << i;
            columns << column;
        }
    }
    // With no matching column nothing is inserted, yet the table still counts as having a file.
    if (columns.isEmpty())
        return true;
    QStringList names;
    for (const CatalogueColumn *column : columns)
        names << column->name;
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table.name, names.join(u','),
                                 QStringList(names.size(), QStringLiteral("?")).join(u','));
    Transaction transaction(db);
    for (const QStringList &row : csv.rows) {
        QVariantList values;
        for (int i = 0; i < fields.size(); ++i)
            values << fieldValue(*columns[i], row[fields[i]]);
        db.exec(sql, values);
    }
    transaction.commit();
    return true;
}

} // namespace InitialData
