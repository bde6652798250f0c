#include "depotrix/accounts/transfer/TableFiles.h"

#include "depotrix/accounts/transfer/DbfFile.h"

#include "depotrix/shell/catalogue/CatalogueDdl.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/excel/SheetReader.h"

#include "common/AtomicFile.h"
#include "common/Database.h"
#include "common/Decimal.h"
#include "common/SqlValues.h"
#include "common/SqliteTimeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

constexpr int kMaxRows = 1000000;
constexpr qint64 kMaxFileBytes = 512LL * 1024 * 1024;
constexpr int kMaxReadMs = 60000;

bool isTimeless(const TableRows &rows, int column)
{
    for (const QVariantList &row : rows.rows) {
        const QDateTime dt = toDateTime(row.at(column));
        if (dt.isValid() && dt.time() != QTime(0, 0))
            return false;
    }
    return true;
}

// A temporary file name beside `fileName`, removed again unless renamed.
class SiblingTemp {
public:
    explicit SiblingTemp(const QString &fileName)
    {
        QTemporaryFile probe(fileName + QStringLiteral(".XXXXXX"));
        if (!probe.open())
            throw std::runtime_error(QStringLiteral("无法写入[%1]：%2").arg(fileName, probe.errorString()).toStdString());
        m_path = probe.fileName();
        probe.setAutoRemove(false);
    }
    ~SiblingTemp()
    {
        if (!m_renamed)
            QFile::remove(m_path);
    }
    const QString &path() const { return m_path; }
    void renameTo(const QString &fileName)
    {
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(fileName).constData(), error);
        if (error)
            throw std::runtime_error(QStringLiteral("无法写入[%1]：%2").arg(fileName, QString::fromLocal8Bit(error.message().c_str())).toStdString());
        m_renamed = true;
    }

private:
    QString m_path;
    bool m_renamed = false;
};

void writeDbf(const QString &fileName, const CatalogueTable &table, const TableRows &rows)
{
    const CatalogueTable *known = TableCatalogue::shipped().table(table.name);
    DbfTable dbf;
    QList<int> taken;
    for (int c = 0; c < table.columns.size(); ++c) {
        const CatalogueColumn &column = table.columns[c];
        DbfField f;
        f.name = dbfFieldName(known ? *known : table, column.name);
        if (column.type == u"varchar") {
            f.length = qBound(1, column.width * 2, 254);  // GBK: two bytes a Chinese character
        } else if (column.type == u"text") {
            f.length = 254;
        } else if (column.type == u"numeric") {
            f.type = 'N';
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
                f.length = 19;
            }
        }
        dbf.fields << f;
        taken << c;
    }
    for (const QVariantList &row : rows.rows) {
        QVariantList values;
        for (int i = 0; i < taken.size(); ++i) {
            const QVariant &v = row.at(taken[i]);
            values << (dbf.fields[i].type == 'C' && v.metaType().id() == QMetaType::QDateTime ? QVariant(dateTimeText(v.toDateTime()))
                                                                                              : v);
        }
        dbf.rows << values;
    }
    writeFileAtomically(fileName, encodeDbf(dbf));
}

void writeXlsx(const QString &fileName, const CatalogueTable &table, const TableRows &rows)
{
    SiblingTemp temp(fileName);
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        struct Closer {
            void operator()(lxw_workbook *w) const { workbook_close(w); }
        };
        std::unique_ptr<lxw_workbook, Closer> book(workbook_new_opt(QFile::encodeName(temp.path()).constData(), &options));
        if (!book)
            throw std::runtime_error("无法创建Excel文件");
        lxw_worksheet *sheet = workbook_add_worksheet(book.get(), "Sheet1");
        lxw_format *dateFormat = workbook_add_format(book.get());
        format_set_num_format(dateFormat, "yyyy-mm-dd hh:mm:ss");
        lxw_format *textFormat = workbook_add_format(book.get());
        format_set_num_format(textFormat, "@");
        QList<int> taken;
        for (int c = 0; c < table.columns.size(); ++c) {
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
                    continue;
                } else if (column.type == u"numeric" || column.type == u"int" || column.type == u"integer") {
                    rc = worksheet_write_number(sheet, row, col, toDecimal(v).toDouble(), nullptr);
                } else if (column.type == u"datetime") {
                    const QDateTime dt = toDateTime(v);
                    lxw_datetime stamp{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                                       dt.time().minute(), double(dt.time().second())};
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
    temp.renameTo(fileName);
}

void writeSqlite(const QString &fileName, const CatalogueTable &table, const TableRows &rows)
{
    SiblingTemp temp(fileName);
    QFile::remove(temp.path());  // SQLite makes its own file
    {
        std::unique_ptr<Database> file = Database::open(ConnectionSpec::sqlite(temp.path()));
        file->exec(CatalogueDdl::createTableSql(file->dialect(), table));
        QStringList quoted;
        for (const CatalogueColumn &c : table.columns)
            quoted << file->dialect().quoteIdentifier(c.name);
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(file->dialect().quoteIdentifier(table.name), quoted.join(u','),
                                        QStringList(quoted.size(), QStringLiteral("?")).join(u','));
        Transaction transaction(*file);
        for (const QVariantList &row : rows.rows)
            file->exec(insert, row);
        transaction.commit();
    }
    temp.renameTo(fileName);
}

TableRows fromSheet(const SheetData &sheet)
{
    return {sheet.columns, sheet.rows};
}

TableRows readSqlite(const QString &fileName, const QString &table)
{
    ConnectionSpec spec = ConnectionSpec::sqlite(fileName);
    spec.readOnly = true;
    std::unique_ptr<Database> file = Database::open(spec);
    // The file's schema comes from a user: none of its triggers, views or functions may run. Only a
    // stored table is read (a view may be an endless query), and never for longer than the limit.
    file->exec(QStringLiteral("PRAGMA trusted_schema = OFF"));
    if (!file->scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), {table}).isValid())
        throw std::runtime_error(QStringLiteral("文件中没有表[%1]").arg(table).toStdString());
    const SqliteTimeLimit limit(*file, kMaxReadMs);
    const auto tooLong = [&] {
        return std::runtime_error(QStringLiteral("读取表[%1]超过%2秒，文件可能已损坏").arg(table).arg(kMaxReadMs / 1000).toStdString());
    };
    QSqlQuery query;
    try {
        query = file->exec(QStringLiteral("SELECT * FROM %1").arg(file->dialect().quoteIdentifier(table)));
    } catch (const DbError &) {
        if (limit.expired())
            throw tooLong();
        throw;
    }
    TableRows result;
    const QSqlRecord record = query.record();
    for (int c = 0; c < record.count(); ++c)
        result.columns << record.fieldName(c);
    while (query.next()) {
        if (result.rows.size() >= kMaxRows)
            throw std::runtime_error(QStringLiteral("行数超过%1").arg(kMaxRows).toStdString());
        QVariantList row;
        for (int c = 0; c < record.count(); ++c)
            row << query.value(c);
        result.rows << row;
    }
    // An interrupted query ends like one without more rows.
    if (limit.expired())
        throw tooLong();
    if (query.lastError().isValid())
        throw DbError(query.lastError().text());
    return result;
}

} // namespace

QString tableFileName(const QString &folder, const QString &table, TableFileKind kind)
{
    static const char *const extensions[] = {".dbf", ".xlsx", ".db"};
    return QDir::cleanPath(QDir(folder).filePath(table + QString::fromLatin1(extensions[int(kind)])));
}

bool isPasswordColumn(const QString &table, const QString &column)
{
    static const QList<QPair<QString, QString>> passwords = {{tbl::BM_YG, col::MM},
                                                             {tbl::GG_XTBL, col::AdminPassword},
                                                             {QStringLiteral("GG_DL"), col::MM}};
    for (const auto &[t, c] : passwords)
        if (t.compare(table, Qt::CaseInsensitive) == 0 && c.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isRightsColumn(const QString &table, const QString &column)
{
    static const QStringList rights = {col::QX_CD, col::QX_DJ, col::QX_CK,
                                       col::QX_QT};
    if (table.compare(tbl::BM_YG, Qt::CaseInsensitive) == 0)
        return rights.contains(column, Qt::CaseInsensitive) || column.compare(col::QXZ, Qt::CaseInsensitive) == 0;
    if (table.compare(tbl::BM_QXZ, Qt::CaseInsensitive) == 0)
        return rights.contains(column, Qt::CaseInsensitive);
    return false;
}

QString dbfFieldName(const CatalogueTable &table, const QString &column)
{
    // Names that stay apart within 10 characters are cut there; names that meet there keep their
    // head and tail ("PrintFormatDJ" "PrintForDJ"), numbered when that still meets another.
    const auto cut = [](const QString &name) { return name.left(10).toUpper(); };
    QStringList names;
    for (const CatalogueColumn &c : table.columns) {
        const bool meets = std::count_if(table.columns.cbegin(), table.columns.cend(),
                                         [&](const CatalogueColumn &d) { return cut(d.name) == cut(c.name); }) > 1;
        QString name = meets ? c.name.left(8) + c.name.right(2) : c.name.left(10);
        for (int n = 1; names.contains(name, Qt::CaseInsensitive); ++n)
            name = c.name.left(8) + QString::number(n).rightJustified(2, u'0');
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return name;
        names << name;
    }
    return column.left(10);
}

QString emptyTextColumn()
{
    return QStringLiteral("_EMPTYTEXT");
}

bool isTextColumn(const CatalogueColumn &column)
{
    return column.type == u"varchar" || column.type == u"text";
}

namespace {

// dBASE and Excel cells hold no NULL and no binary data: blobs must be empty, and empty texts are
// marked in an extra column, since a blank cell reads as NULL.
void writeCells(const QString &fileName, TableFileKind kind, const CatalogueTable &columns, const TableRows &rows)
{
    CatalogueTable written = columns;
    TableRows cells;
    QList<int> kept;
    for (int c = 0; c < columns.columns.size(); ++c) {
        if (columns.columns[c].type != u"blob") {
            kept << c;
            continue;
        }
        for (const QVariantList &row : rows.rows)
            if (!row.at(c).isNull() && !row.at(c).toByteArray().isEmpty())
                throw std::runtime_error(QStringLiteral("表[%1]的字段[%2]存有二进制数据（图片、模板），DBF和XLS文件不能保存，请导出为Dat文件")
                                             .arg(columns.name, columns.columns[c].name)
                                             .toStdString());
    }
    written.columns.clear();
    for (int c : kept) {
        written.columns << columns.columns[c];
        cells.columns << columns.columns[c].name;
    }
    bool anyEmpty = false;
    QStringList marks;
    for (const QVariantList &row : rows.rows) {
        QVariantList values;
        QString mark;
        for (int c : kept) {
            const QVariant &v = row.at(c);
            const bool emptyText = isTextColumn(columns.columns[c]) && !v.isNull() && v.toString().isEmpty();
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
        marker.width = int(kept.size() + 1) / 2 + 1;
        written.columns << marker;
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
    case TableFileKind::Excel: return writeCells(fileName, kind, columns, rows);
    case TableFileKind::Sqlite: return writeSqlite(fileName, columns, rows);
    }
}

TableRows readTableFile(const QString &fileName, TableFileKind kind, const QString &table)
{
    if (QFileInfo(fileName).size() > kMaxFileBytes)
        throw std::runtime_error(QStringLiteral("文件[%1]太大").arg(fileName).toStdString());
    switch (kind) {
    case TableFileKind::Dbf: {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        const DbfTable dbf = decodeDbf(file.readAll(), kMaxRows);
        TableRows rows;
        for (const DbfField &f : dbf.fields)
            rows.columns << f.name;
        rows.rows = dbf.rows;
        return rows;
    }
    case TableFileKind::Excel: {
        SheetLimits limits;
        limits.maxFileBytes = kMaxFileBytes;
        limits.maxRows = kMaxRows;
        return fromSheet(readSheet(fileName, limits));
    }
    case TableFileKind::Sqlite:
        return readSqlite(fileName, table);
    }
    return {};
}
