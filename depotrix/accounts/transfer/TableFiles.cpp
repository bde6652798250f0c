/*
 * Writes one table's rows to a dBASE, Excel or SQLite file and reads them back. writeTableFile
 * sends dBASE and Excel through writeCells, which drops empty blob columns, refuses filled ones
 * and adds the empty-text marker column; writeDbf or writeXlsx then write the file, while SQLite
 * goes straight to writeSqlite. Every writer builds its file in a TableFilePart beside the target
 * and renames it over the target only once it is complete. readTableFile checks sizes and hands
 * dBASE files with their memo to decodeDbf, sheets to readSheet, and SQLite files to readSqlite,
 * which reads only the stored catalogue columns under length, time, row and memory bounds.
 * dbfFieldName is public so that export and import derive the same field names.
 */
#include "depotrix/accounts/transfer/TableFiles.h"

#include "depotrix/accounts/transfer/DbfFile.h"
#include "depotrix/accounts/transfer/HeldRows.h"

#include "depotrix/shell/catalogue/CatalogueDdl.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/excel/ExcelExport.h"
#include "depotrix/shell/excel/SheetReader.h"

#include "common/Database.h"
#include "common/Decimal.h"
#include "common/FileReplacement.h"
#include "common/SqliteHandle.h"
#include "common/SqliteTimeLimit.h"
#include "common/SqlValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

#include <sqlite3.h>

#include <xlsxwriter.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// A value that toDateTime cannot turn into a valid QDateTime is skipped, so an empty table or a
// column of nulls counts as timeless. A single value at 08:30 makes the whole column non-timeless.
bool isTimeless(const TableRows &rows, int column)
{
    for (const QVariantList &row : rows.rows) {
        const QDateTime dt = toDateTime(row.at(column));
        if (dt.isValid() && dt.time() != QTime(0, 0))
            return false;
    }
    return true;
}

// A table file written beside its target: private to its owner from the first byte, as the account
// set it comes from, and removed again unless it took the target's place.
class TableFilePart {
public:
    // The part's path comes from partialFileName(target). Until takeItsPlace releases it, m_part
    // owns the written file.
    explicit TableFilePart(const QString &target) : m_target(target), m_part(partialFileName(target)) {}
    const QString &path() const { return m_part.path(); }
    // Truncate lets a second write start over. A short write or a failed flush throws, and the
    // message names the target rather than the part.
    void write(const QByteArray &bytes)
    {
        QFile file(path());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
            || !file.flush())
            throw std::runtime_error(
                QStringLiteral("无法写入[%1]：%2").arg(m_target, file.errorString()).toStdString());
    }
    // The rename comes before the release. If replaceFile throws, m_part still owns the part and
    // can remove it, and the old target stays.
    void takeItsPlace()
    {
        replaceFile(path(), m_target);
        m_part.release();
    }

private:
    QString m_target;
    PartialFile m_part;
};

// Texts that may be longer than a character field's 254 bytes travel as memos.
bool isDbfMemo(const CatalogueColumn &column)
{
    // Example: a varchar of width 127 needs 254 bytes and stays a character field, while width 128
    // needs 256 bytes and becomes a memo.
    return column.type == u"text" || (column.type == u"varchar" && column.width * 2 > 254);
}

// "d/ACC.dbf" gives "d/ACC.dbt". completeBaseName keeps everything before the last dot, so
// "a.b.dbf" gives "a.b.dbt".
QString dbfMemoFileName(const QString &dbfFileName)
{
    const QFileInfo info(dbfFileName);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".dbt"));
}

void writeDbf(const QString &fileName, const CatalogueTable &table, const TableRows &rows)
{
    // Names come from the shipped catalogue's table when it knows the name, so they do not depend
    // on the account set's copy. A column absent there, such as the empty-text marker, falls
    // through to column.left(10) in dbfFieldName.
    const CatalogueTable *known = TableCatalogue::shipped().table(table.name);
    DbfTable dbf;
    QList<int> taken;
    for (int c = 0; c < table.columns.size(); ++c) {
        const CatalogueColumn &column = table.columns[c];
        DbfField f;
        f.name = dbfFieldName(known ? *known : table, column.name);
        if (isDbfMemo(column)) {
            f.type = 'M';
            // The field in the table keeps only this 10-byte width. encodeDbf puts the text itself
            // into the memo file.
            f.length = 10;
        } else if (column.type == u"varchar") {
            // Width 20 gives 40 bytes and width 0 gives 1. Widths above 127 were already sent to
            // the memo branch, so at most 254 bytes arrive here.
            f.length = qMax(1, column.width * 2); // GBK: two bytes a Chinese character
        } else if (column.type == u"numeric") {
            f.type = 'N';
            // Width 12 gives 14, width 0 gives the floor of 3, and width 30 is capped at 20.
            f.length = qBound(3, column.width + 2, 20);
            f.decimals = column.decimals;
        } else if (column.type == u"int" || column.type == u"integer" || column.type == u"identity") {
            f.type = 'N';
            f.length = 11;
        } else if (column.type == u"datetime") {
            // A dBASE date has no time of day: times travel as text.
            if (isTimeless(rows, c)) {
                f.type = 'D';
                f.length = 8;
            } else {
                // Values of this column are turned into text in the row loop below, because the
                // field stays of type C.
                f.length = 19;
            }
        }
        dbf.fields << f;
        // Every column is taken, so taken[i] == i. The loop below reads values through taken all
        // the same.
        taken << c;
    }
    for (const QVariantList &row : rows.rows) {
        QVariantList values;
        for (int i = 0; i < taken.size(); ++i) {
            const QVariant &v = row.at(taken[i]);
            // Only a QDateTime meant for a C field becomes text. A D field receives the QDateTime
            // itself.
            values << (dbf.fields[i].type == 'C' && v.metaType().id() == QMetaType::QDateTime
                           ? QVariant(dateTimeText(v.toDateTime()))
                           : v);
        }
        dbf.rows << values;
    }
    // encodeDbf throws DbfError, a std::runtime_error, before any file has been created.
    const DbfFiles files = encodeDbf(dbf);
    // Both files are complete before either is renamed: only a crash between the two renames can
    // pair files of two exports.
    const QString memoName = dbfMemoFileName(fileName);
    TableFilePart written(fileName);
    written.write(files.table);
    if (!files.memo.isEmpty()) {
        TableFilePart memo(memoName);
        memo.write(files.memo);
        // The memo file takes its place before the table. A reader that finds the new table
        // therefore finds its memo beside it.
        memo.takeItsPlace();
    } else {
        QFile::remove(memoName); // a memo file of an earlier export belongs to no table now
    }
    // If this rename fails, the new memo stays beside the old table.
    written.takeItsPlace();
}

void writeXlsx(const QString &fileName, const CatalogueTable &table, const TableRows &rows)
{
    // Cut, a text would come back changed: such a table is refused before anything is written.
    for (int r = 0; r < rows.rows.size(); ++r)
        for (int c = 0; c < table.columns.size(); ++c)
            if (const QVariant &v = rows.rows[r].at(c);
                v.metaType().id() == QMetaType::QString && v.toString().size() > kExcelCellCharacters)
                throw std::runtime_error(
                    QStringLiteral(
                        "表[%1]第%2行：字段[%3]的文字长%4个字符，超过Excel单元格的上限%5个字符，请导出为Dat或DBF文件")
                        .arg(table.name)
                        .arg(r + 1)
                        .arg(table.columns[c].name)
                        .arg(v.toString().size())
                        .arg(kExcelCellCharacters)
                        .toStdString());
    // The length check above has passed for every cell, so the only failures left are those of
    // libxlsxwriter or the file system.
    TableFilePart temp(fileName);
    {
        lxw_workbook_options options{};
        // In constant-memory mode, libxlsxwriter writes each row out as soon as the next begins.
        // Rows must go in ascending order, as the loops below do.
        options.constant_memory = LXW_TRUE;
        // The deleter closes the workbook if anything throws. On success, the workbook is released
        // first so that workbook_close runs once and its result is checked.
        struct Closer {
            void operator()(lxw_workbook *w) const { workbook_close(w); }
        };
        std::unique_ptr<lxw_workbook, Closer> book(
            workbook_new_opt(QFile::encodeName(temp.path()).constData(), &options));
        if (!book)
            throw std::runtime_error("无法创建Excel文件");
        lxw_worksheet *sheet = workbook_add_worksheet(book.get(), "Sheet1");
        lxw_format *dateFormat = workbook_add_format(book.get());
        format_set_num_format(dateFormat, "yyyy-mm-dd hh:mm:ss");
        lxw_format *textFormat = workbook_add_format(book.get());
        // "@" is Excel's text number format.
        format_set_num_format(textFormat, "@");
        QList<int> taken;
        for (int c = 0; c < table.columns.size(); ++c) {
            // Row 0 holds the column names, which is why data row r goes to sheet row r + 1.
            worksheet_write_string(sheet, 0, lxw_col_t(c), table.columns[c].name.toUtf8().constData(), nullptr);
            taken << c;
        }
        for (int r = 0; r < rows.rows.size(); ++r) {
            for (int i = 0; i < taken.size(); ++i) {
                const QVariant &v = rows.rows[r].at(taken[i]);
                const CatalogueColumn &column = table.columns[taken[i]];
                const lxw_row_t row = lxw_row_t(r + 1);
                const lxw_col_t col = lxw_col_t(i);
                lxw_error rc = LXW_NO_ERROR;
                if (v.isNull()) {
                    // A null cell is left unwritten and reads back blank. An empty text also reads
                    // back blank, which is why writeCells marks empty texts.
                    continue;
                } else if (column.type == u"numeric" || column.type == u"int" || column.type == u"integer") {
                    rc = worksheet_write_number(sheet, row, col, toDecimal(v).toDouble(), nullptr);
                } else if (column.type == u"datetime") {
                    const QDateTime dt = toDateTime(v);
                    // Only whole seconds are passed, so the fraction of a second is not written.
                    lxw_datetime stamp{dt.date().year(), dt.date().month(),  dt.date().day(),
                                       dt.time().hour(), dt.time().minute(), double(dt.time().second())};
                    rc = worksheet_write_datetime(sheet, row, col, &stamp, dateFormat);
                } else {
                    // Codes such as "0012" stay text.
                    rc = worksheet_write_string(sheet, row, col, v.toString().toUtf8().constData(), textFormat);
                }
                if (rc != LXW_NO_ERROR)
                    throw std::runtime_error(std::string("写入Excel失败：") + lxw_strerror(rc));
            }
        }
        const lxw_error rc = workbook_close(book.release());
        if (rc != LXW_NO_ERROR)
            throw std::runtime_error(std::string("写入Excel失败：") + lxw_strerror(rc));
    }
    temp.takeItsPlace();
}

void writeSqlite(const QString &fileName, const CatalogueTable &table, const TableRows &rows)
{
    // SQLite takes the empty file as a new database, and gives its journal the file's mode.
    TableFilePart temp(fileName);
    {
        // The database lives only inside this block. It is closed before the rename at the end.
        std::unique_ptr<Database> file = Database::open(ConnectionSpec::sqlite(temp.path()));
        file->exec(CatalogueDdl::createTableSql(file->dialect(), table));
        QStringList quoted;
        for (const CatalogueColumn &c : table.columns)
            quoted << file->dialect().quoteIdentifier(c.name);
        // Placeholders are bound by position, so each row's values must follow table.columns
        // order.
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(file->dialect().quoteIdentifier(table.name), quoted.join(u','),
                                        QStringList(quoted.size(), QStringLiteral("?")).join(u','));
        // All inserts run in one transaction, committed only after the last row.
        Transaction transaction(*file);
        for (const QVariantList &row : rows.rows)
            file->exec(insert, row);
        transaction.commit();
    }
    temp.takeItsPlace();
}

TableRows fromSheet(const SheetData &sheet)
{
    // The sheet's header names and rows pass through unchanged.
    return {sheet.columns, sheet.rows};
}

TableRows readSqlite(const QString &fileName, const QString &table, const TableFileLimits &limits)
{
    // Only tables of the shipped catalogue are imported, and only its columns are read.
    const CatalogueTable *known = TableCatalogue::shipped().table(table);
    if (!known)
        throw std::runtime_error(QStringLiteral("表[%1]不在数据表目录中").arg(table).toStdString());
    ConnectionSpec spec = ConnectionSpec::sqlite(fileName);
    spec.readOnly = true;
    std::unique_ptr<Database> file = Database::open(spec);
    // The file's schema comes from a user: none of its triggers, views or functions may run, no value
    // may be longer than the limit, whether stored or built by an expression, and no statement may
    // run longer than the limit.
    file->exec(QStringLiteral("PRAGMA trusted_schema = OFF"));
    // sqlite3_limit takes an int, so a larger limit is cut to INT_MAX.
    sqlite3_limit(sqliteHandle(*file), SQLITE_LIMIT_LENGTH, int(std::min<qint64>(limits.maxValueBytes, INT_MAX)));
    const SqliteTimeLimit limit(*file, limits.maxReadMs);
    // refuse builds a plain std::runtime_error, not a DbError. The catch below does not swallow
    // it, even after the time limit has expired.
    const auto refuse = [](const QString &why) { return std::runtime_error(why.toStdString()); };
    TableRows result;
    try {
        // Only a stored table is read: a view or a virtual table computes its rows, perhaps without end.
        QSqlQuery found = file->exec(QStringLiteral("SELECT name, sql, rootpage FROM sqlite_master "
                                                    "WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                                     {table});
        if (!found.next())
            throw refuse(QStringLiteral("文件中没有表[%1]").arg(table));
        // The file's own spelling of the name is used from here on, since the lookup ignored case.
        const QString name = found.value(0).toString();
        static const QRegularExpression storedTable(QStringLiteral("^\\s*CREATE\\s+TABLE\\b"),
                                                    QRegularExpression::CaseInsensitiveOption);
        // In SQLite, a virtual table has rootpage 0 and its sql begins with CREATE VIRTUAL TABLE,
        // so either test refuses it.
        if (found.value(2).toLongLong() <= 0 || !storedTable.match(found.value(1).toString()).hasMatch())
            throw refuse(QStringLiteral("文件中的表[%1]不是普通数据表，不能导入").arg(table));
        // A computed column runs the file's expression for every row read; hidden ones belong to
        // virtual tables. Of the others only those the account set knows are read.
        QStringList columns;
        QSqlQuery described = file->exec(QStringLiteral("SELECT name, hidden FROM pragma_table_xinfo(?)"), {name});
        while (described.next()) {
            const QString column = described.value(0).toString();
            if (described.value(1).toInt() != 0)
                throw refuse(QStringLiteral("文件中表[%1]的字段[%2]是计算字段或隐藏字段，不能导入").arg(table, column));
            // Columns keep the file's order, not the catalogue's.
            if (known->column(column) && !columns.contains(column, Qt::CaseInsensitive))
                columns << column;
        }
        // A table with no column the catalogue knows yields an empty result with no columns, not
        // an error.
        if (columns.isEmpty())
            return result;
        QStringList quoted;
        for (const QString &c : columns)
            quoted << file->dialect().quoteIdentifier(c);
        // Forward only: the driver keeps no second copy of the rows.
        QSqlQuery query(file->handle());
        query.setForwardOnly(true);
        if (!query.exec(
                QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(u','), file->dialect().quoteIdentifier(name))))
            throw DbError(query.lastError().text());
        result.columns = columns;
        HeldRows held(limits.maxCells, limits.maxReadBytes);
        while (query.next()) {
            // The test runs before a row is read, so exactly maxRows rows are accepted.
            if (result.rows.size() >= limits.maxRows)
                throw std::runtime_error(QStringLiteral("行数超过%1").arg(limits.maxRows).toStdString());
            QVariantList row;
            row.reserve(columns.size());
            for (int c = 0; c < columns.size(); ++c)
                row << query.value(c);
            // The row is counted before it is kept. The first row past a bound throws, and its
            // values are never appended.
            switch (held.add(row)) {
            case HeldRows::Bound::Cells:
                throw refuse(QStringLiteral("文件中表[%1]的单元格数超过%2").arg(table).arg(limits.maxCells));
            case HeldRows::Bound::Bytes:
                throw refuse(QStringLiteral("文件中表[%1]的数据超过%2字节").arg(table).arg(limits.maxReadBytes));
            case HeldRows::Bound::None:
                break;
            }
            result.rows << row;
        }
        // An interrupted query ends like one without more rows.
        if (!limit.expired() && query.lastError().isValid()) {
            // SQLITE_TOOBIG is SQLite's error for a value longer than SQLITE_LIMIT_LENGTH.
            if (query.lastError().nativeErrorCode() == QString::number(SQLITE_TOOBIG))
                throw refuse(QStringLiteral("文件中表[%1]有超过%2字节的值").arg(table).arg(limits.maxValueBytes));
            throw DbError(query.lastError().text());
        }
    } catch (const DbError &) {
        // A DbError raised after the time limit expired is replaced by the time message that
        // follows.
        if (!limit.expired())
            throw;
    }
    if (limit.expired())
        throw refuse(QStringLiteral("读取表[%1]超过%2秒，文件可能已损坏").arg(table).arg(limits.maxReadMs / 1000));
    return result;
}

} // namespace

QString tableFileName(const QString &folder, const QString &table, TableFileKind kind)
{
    // The array is indexed by the enum's values Dbf = 0, Excel = 1 and Sqlite = 2, which must stay
    // in this order.
    static const char *const extensions[] = {".dbf", ".xlsx", ".db"};
    // cleanPath collapses a doubled separator, so "d/" and "d" both give "d/T.dbf".
    return QDir::cleanPath(QDir(folder).filePath(table + QString::fromLatin1(extensions[int(kind)])));
}

bool isPasswordColumn(const QString &table, const QString &column)
{
    static const QList<QPair<QString, QString>> passwords = {
        {tbl::BM_YG, col::MM}, {tbl::GG_XTBL, col::AdminPassword}, {QStringLiteral("GG_DL"), col::MM}};
    // Both the table name and the column name are compared without regard to case.
    for (const auto &[t, c] : passwords)
        if (t.compare(table, Qt::CaseInsensitive) == 0 && c.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool onlyAdministratorImports(const QString &table)
{
    // The groups of the shipped catalogue, never the account set's copy, which an import could change.
    static const QStringList businessGroups = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                               QStringLiteral("8")};
    static const QStringList access = {tbl::BM_YG, tbl::BM_QXZ};
    const CatalogueTable *known = TableCatalogue::shipped().table(table);
    // Example: a table whose shipped group is " 2 " trims to "2", a business group, so anyone with
    // the import right may import it unless it is BM_YG or BM_QXZ. A table unknown to the
    // catalogue returns true.
    return !known || !businessGroups.contains(known->group.trimmed()) || access.contains(table, Qt::CaseInsensitive);
}

QString dbfFieldName(const CatalogueTable &table, const QString &column)
{
    // Names that stay apart within 10 characters are cut there; names that meet there keep their
    // head and tail ("PrintFormatDJ" "PrintForDJ"), numbered when that still meets another.
    const auto cut = [](const QString &name) { return name.left(10).toUpper(); };
    QStringList names;
    // Names are assigned in column order, with each one checked against those of earlier columns.
    // Reordering the columns can therefore change a name.
    for (const CatalogueColumn &c : table.columns) {
        const bool meets = std::count_if(table.columns.cbegin(), table.columns.cend(),
                                         [&](const CatalogueColumn &d) { return cut(d.name) == cut(c.name); })
                           > 1;
        // Example: "PrintFormatDJ" and "PrintFormatXX" both cut to "PRINTFORMA", so they become
        // "PrintForDJ" and "PrintForXX".
        QString name = meets ? c.name.left(8) + c.name.right(2) : c.name.left(10);
        for (int n = 1; names.contains(name, Qt::CaseInsensitive); ++n)
            name = c.name.left(8) + QString::number(n).rightJustified(2, u'0');
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return name;
        names << name;
    }
    // A column not in the table keeps its first 10 characters.
    return column.left(10);
}

QString emptyTextColumn()
{
    // The name has exactly 10 characters, so it passes dbfFieldName's fallback unchanged.
    return QStringLiteral("_EMPTYTEXT");
}

bool isTextColumn(const CatalogueColumn &column)
{
    return column.type == u"varchar" || column.type == u"text";
}

namespace {

// A dBASE character field pads its text with blanks and cuts them off again: one of blanks only
// comes back blank, as the empty text.
bool readsAsBlank(TableFileKind kind, const CatalogueColumn &column, const QString &text)
{
    // Memo fields and Excel cells keep blanks, so there only the empty text reads back blank.
    if (kind != TableFileKind::Dbf || isDbfMemo(column))
        return text.isEmpty();
    // Example: "   " in a dBASE character field is cut to "" on reading, so it is marked as an
    // empty text.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' '; });
}

// dBASE and Excel cells hold no NULL and no binary data: blobs must be empty, and empty texts are
// marked in an extra column, since a blank cell reads as NULL.
void writeCells(const QString &fileName, TableFileKind kind, const CatalogueTable &columns, const TableRows &rows)
{
    CatalogueTable written = columns;
    TableRows cells;
    QList<int> kept;
    for (int c = 0; c < columns.columns.size(); ++c) {
        // A blob column is never kept. Its values are only checked, and any non-empty one refuses
        // the export.
        if (columns.columns[c].type != u"blob") {
            kept << c;
            continue;
        }
        for (const QVariantList &row : rows.rows)
            if (!row.at(c).isNull() && !row.at(c).toByteArray().isEmpty())
                throw std::runtime_error(
                    QStringLiteral(
                        "表[%1]的字段[%2]存有二进制数据（图片、模板），DBF和XLS文件不能保存，请导出为Dat文件")
                        .arg(columns.name, columns.columns[c].name)
                        .toStdString());
    }
    written.columns.clear();
    for (int c : kept) {
        written.columns << columns.columns[c];
        cells.columns << columns.columns[c].name;
    }
    // A row's mark has one character for each kept column. A row without any E gets a null mark
    // and thus a blank cell.
    bool anyEmpty = false;
    QStringList marks;
    for (const QVariantList &row : rows.rows) {
        QVariantList values;
        QString mark;
        for (int c : kept) {
            const QVariant &v = row.at(c);
            const bool emptyText = isTextColumn(columns.columns[c]) && !v.isNull()
                                   && readsAsBlank(kind, columns.columns[c], v.toString());
            mark += emptyText ? u'E' : u'.';
            anyEmpty = anyEmpty || emptyText;
            values << v;
        }
        marks << (mark.contains(u'E') ? mark : QString());
        cells.rows << values;
    }
    if (anyEmpty) {
        CatalogueColumn marker;
        marker.name = emptyTextColumn();
        marker.type = QStringLiteral("varchar");
        // Example: 5 kept columns give width (5 + 1) / 2 + 1 = 4. writeDbf doubles this to an
        // 8-byte field, enough for the 5 marks.
        marker.width = int(kept.size() + 1) / 2 + 1;
        written.columns << marker;
        // The marker is added only when some row has an empty text, so the file otherwise has no
        // extra column.
        cells.columns << marker.name;
        for (int r = 0; r < cells.rows.size(); ++r)
            cells.rows[r] << (marks[r].isEmpty() ? QVariant() : QVariant(marks[r]));
    }
    if (kind == TableFileKind::Dbf)
        writeDbf(fileName, written, cells);
    else
        writeXlsx(fileName, written, cells);
}

} // namespace

void writeTableFile(const QString &fileName, TableFileKind kind, const CatalogueTable &columns, const TableRows &rows)
{
    switch (kind) {
    case TableFileKind::Dbf:
    case TableFileKind::Excel:
        // Both kinds share the blob and empty-text handling before their writers split.
        return writeCells(fileName, kind, columns, rows);
    case TableFileKind::Sqlite:
        return writeSqlite(fileName, columns, rows);
    }
}

TableRows readTableFile(const QString &fileName, TableFileKind kind, const QString &table,
                        const TableFileLimits &limits)
{
    // The size is checked again for each file read, which covers the memo file as well.
    const auto readWhole = [&](const QString &name) {
        QFile file(name);
        if (file.size() > limits.maxFileBytes)
            throw std::runtime_error(QStringLiteral("文件[%1]太大").arg(name).toStdString());
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(
                QStringLiteral("无法读取文件[%1]：%2").arg(name, file.errorString()).toStdString());
        return file.readAll();
    };
    // The main file is checked up front for all three kinds, including those not read through
    // readWhole.
    if (QFileInfo(fileName).size() > limits.maxFileBytes)
        throw std::runtime_error(QStringLiteral("文件[%1]太大").arg(fileName).toStdString());
    switch (kind) {
    case TableFileKind::Dbf: {
        const QString memoName = dbfMemoFileName(fileName);
        DbfLimits dbfLimits;
        dbfLimits.maxRows = limits.maxRows;
        dbfLimits.maxCells = limits.maxCells;
        dbfLimits.maxHeldBytes = limits.maxReadBytes;
        // Example: the default 512 MiB of read bytes allows 256 MiB of memo text.
        dbfLimits.maxMemoBytes = limits.maxReadBytes / 2; // held as two bytes a character
        const DbfTable dbf = decodeDbf(readWhole(fileName),
                                       QFileInfo(memoName).isFile() ? readWhole(memoName) : QByteArray(), dbfLimits);
        TableRows rows;
        for (const DbfField &f : dbf.fields)
            rows.columns << f.name;
        rows.rows = dbf.rows;
        return rows;
    }
    case TableFileKind::Excel: {
        SheetLimits sheetLimits;
        sheetLimits.maxFileBytes = limits.maxFileBytes;
        sheetLimits.maxRows = limits.maxRows;
        sheetLimits.maxCells = limits.maxCells;
        return fromSheet(readSheet(fileName, sheetLimits));
    }
    case TableFileKind::Sqlite:
        return readSqlite(fileName, table, limits);
    }
    // This return is reached only for a kind outside the enum's three values.
    return {};
}
