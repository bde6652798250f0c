/*
 * Holds the table catalogue: tables with their columns, kept sorted by id. It is parsed from the
 * text resource compiled into the program, or read from and written to a pair of header and column
 * tables in a database. shipped() is the source for everything else, and read/write move the
 * catalogue between databases. Table and column names are compared case-insensitively throughout.
 */
#include "depotrix/shell/catalogue/TableCatalogue.h"

#include "depotrix/shell/catalogue/StoredNames.h"

#include "common/SqlValues.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

// These are the column types a catalogue line may name; any other type is a fault.
const QStringList kTypes = {QStringLiteral("varchar"),  QStringLiteral("numeric"), QStringLiteral("int"),
                            QStringLiteral("datetime"), QStringLiteral("text"),    QStringLiteral("blob"),
                            QStringLiteral("identity")};

// Flags are stored as T or F text, the form that parseFlag and read accept back.
QString flag(bool value)
{
    return value ? QStringLiteral("T") : QStringLiteral("F");
}

// Line numbers are 1-based and count every line of the text, including comments and blank lines.
[[noreturn]] void fault(int lineNumber, const QString &what)
{
    throw DbError(QStringLiteral("数据表目录第%1行有误：%2").arg(lineNumber).arg(what));
}

bool parseFlag(const QString &text, int lineNumber)
{
    if (text == u"T")
        return true;
    if (text == u"F")
        return false;
    fault(lineNumber, QStringLiteral("应为 T 或 F：%1").arg(text));
}

// Parses a table line such as "table BM_SP id=12 use=T type=bm". parts[0] is the "table" keyword
// the caller has checked, parts[1] the name, and the rest are key=value pairs; this example gives
// id 12, inUse true and group "bm". Values cannot hold whitespace because the line is split on it.
// An unknown key, a missing '=', an empty key or a missing id is a fault, and keys left out keep
// the member defaults.
CatalogueTable parseTableLine(const QString &line, int lineNumber)
{
    CatalogueTable table;
    const QStringList parts = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (parts.size() < 2 || !SqlDialect::isPlainIdentifier(parts[1]))
        fault(lineNumber, QStringLiteral("缺少表名"));
    table.name = parts[1];
    bool hasId = false;
    for (const QString &part : parts.mid(2)) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq <= 0)
            fault(lineNumber, part);
        const QString key = part.left(eq);
        const QString value = part.mid(eq + 1);
        if (key == u"id") {
            table.id = value.toInt(&hasId);
            if (!hasId)
                fault(lineNumber, part);
        } else if (key == u"use") {
            table.inUse = parseFlag(value, lineNumber);
        } else if (key == u"type") {
            table.group = value;
        } else if (key == u"end") {
            table.yearEnd = parseFlag(value, lineNumber);
        } else if (key == u"display") {
            table.displayName = value;
        } else if (key == u"bill") {
            table.billName = value;
        } else {
            fault(lineNumber, part);
        }
    }
    if (!hasId)
        fault(lineNumber, QStringLiteral("缺少 id"));
    return table;
}

// Parses an indented column line: "SL numeric(18,4) key default 0" gives width 18, decimals 4,
// allowNull false and defaultClause "default 0". Without "key" the column allows NULL, and without
// a width both numbers are 0. The special default @@datetime is stored bare, without the "default
// " prefix. varchar and numeric need a width above 0, and a name already in the table, in any
// case, is a fault.
CatalogueColumn parseColumnLine(const CatalogueTable &table, const QString &line, int lineNumber)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\w+)\\s+([a-z]+)(?:\\((\\d+)(?:,(\\d+))?\\))?(\\s+key)?(?:\\s+default\\s+(.+))?$"));
    const QRegularExpressionMatch m = pattern.match(line.trimmed());
    if (!m.hasMatch() || !SqlDialect::isPlainIdentifier(m.captured(1)) || !kTypes.contains(m.captured(2)))
        fault(lineNumber, line.trimmed());
    CatalogueColumn column;
    column.tableName = table.name;
    // XH is the 1-based position among the table's columns, taken before this column is appended.
    column.xh = int(table.columns.size()) + 1;
    column.name = m.captured(1);
    column.type = m.captured(2);
    column.width = m.captured(3).toInt();
    column.decimals = m.captured(4).toInt();
    column.allowNull = m.captured(5).isEmpty();
    const QString defaultValue = m.captured(6).trimmed();
    if (!defaultValue.isEmpty())
        column.defaultClause = defaultValue == u"@@datetime" ? defaultValue : QStringLiteral("default ") + defaultValue;
    if ((column.type == u"varchar" || column.type == u"numeric") && column.width <= 0)
        fault(lineNumber, QStringLiteral("缺少宽度：%1").arg(column.name));
    if (table.column(column.name))
        fault(lineNumber, QStringLiteral("字段重复：%1").arg(column.name));
    return column;
}

QString text(const QSqlQuery &q, const char *field)
{
    return q.value(QString::fromLatin1(field)).toString();
}

} // namespace

// Returns a pointer into columns that is valid only while that list is unchanged.
const CatalogueColumn *CatalogueTable::column(const QString &columnName) const
{
    for (const CatalogueColumn &c : columns)
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

TableCatalogue::TableCatalogue(QList<CatalogueTable> tables) : m_tables(std::move(tables))
{
    // The sort is stable, so tables with equal ids keep their order of arrival.
    std::stable_sort(m_tables.begin(), m_tables.end(),
                     [](const CatalogueTable &a, const CatalogueTable &b) { return a.id < b.id; });
}

TableCatalogue TableCatalogue::parse(const QString &text)
{
    QList<CatalogueTable> tables;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i];
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        // A line starting with non-space text opens a table. An indented line adds a column to the
        // latest table, and one before any table is a fault. The trimmed line is not empty here,
        // so line.front() exists.
        if (!line.front().isSpace()) {
            if (!trimmed.startsWith(QStringLiteral("table ")))
                fault(i + 1, trimmed);
            CatalogueTable table = parseTableLine(trimmed, i + 1);
            for (const CatalogueTable &known : tables)
                if (known.name.compare(table.name, Qt::CaseInsensitive) == 0)
                    fault(i + 1, QStringLiteral("表重复：%1").arg(table.name));
            tables.append(table);
        } else {
            if (tables.isEmpty())
                fault(i + 1, trimmed);
            tables.last().columns.append(parseColumnLine(tables.last(), line, i + 1));
        }
    }
    return TableCatalogue(std::move(tables));
}

const TableCatalogue &TableCatalogue::shipped()
{
    // The catalogue is parsed once, on first use. If the resource is missing or faulty, the
    // exception leaves the static uninitialised and the next call tries again.
    static const TableCatalogue catalogue = [] {
        QFile file(QStringLiteral(":/catalogue/tables.txt"));
        if (!file.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("程序中缺少数据表目录"));
        return parse(QString::fromUtf8(file.readAll()));
    }();
    return catalogue;
}

TableCatalogue TableCatalogue::read(Database &db, const QString &tableTable, const QString &columnTable)
{
    const SqlDialect &d = db.dialect();
    QList<CatalogueTable> tables;
    QSqlQuery zb = db.exec(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(d.quoteIdentifier(tableTable)));
    while (zb.next()) {
        CatalogueTable table;
        table.id = zb.value(col::ID).toInt();
        table.name = text(zb, col::TableName);
        table.inUse = text(zb, col::IsUse) == u"T";
        table.group = text(zb, col::IsType);
        table.yearEnd = text(zb, col::IsEnd) == u"T";
        table.displayName = text(zb, col::DisplayName);
        table.billName = text(zb, col::BillName);
        tables.append(table);
    }
    QSqlQuery mx = db.exec(
        QStringLiteral("SELECT * FROM %1 ORDER BY TableName, XH").arg(d.quoteIdentifier(columnTable)));
    while (mx.next()) {
        CatalogueColumn column;
        column.tableName = text(mx, col::TableName);
        column.xh = mx.value(col::XH).toInt();
        column.name = text(mx, col::MC);
        column.type = text(mx, col::LX);
        column.width = mx.value(col::KD).toInt();
        column.decimals = mx.value(col::XSW).toInt();
        // Only an explicit F forbids NULL; an empty or missing value allows it.
        column.allowNull = text(mx, col::AllowNull) != u"F";
        column.defaultClause = text(mx, col::MR);
        for (CatalogueTable &table : tables)
            if (table.name.compare(column.tableName, Qt::CaseInsensitive) == 0)
                table.columns.append(column);
    }
    // The constructor sorts by id again, which the ORDER BY already gave.
    return TableCatalogue(std::move(tables));
}

void TableCatalogue::write(Database &db, const QString &tableTable, const QString &columnTable) const
{
    const SqlDialect &d = db.dialect();
    const QString zb = d.quoteIdentifier(tableTable);
    const QString mx = d.quoteIdentifier(columnTable);
    Transaction transaction(db);
    // Column rows are deleted first, then table rows, and everything is reinserted, so both tables
    // end up holding exactly this catalogue. IsExecute is always written as F.
    db.exec(QStringLiteral("DELETE FROM %1").arg(mx));
    db.exec(QStringLiteral("DELETE FROM %1").arg(zb));
    for (const CatalogueTable &table : m_tables) {
        db.exec(QStringLiteral("INSERT INTO %1 (ID, TableName, IsUse, IsType, IsEnd, DisplayName, BillName, IsExecute) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(zb),
                {table.id, table.name, flag(table.inUse), table.group, flag(table.yearEnd), table.displayName,
                 table.billName, flag(false)});
        for (const CatalogueColumn &c : table.columns)
            db.exec(QStringLiteral("INSERT INTO %1 (TableName, XH, MC, LX, KD, XSW, AllowNull, MR) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                        .arg(mx),
                    {c.tableName, c.xh, c.name, c.type, c.width, c.decimals, flag(c.allowNull), c.defaultClause});
    }
    transaction.commit();
}

QList<CatalogueTable> TableCatalogue::tablesInUse() const
{
    // Returns copies of the in-use tables, in id order.
    QList<CatalogueTable> result;
    for (const CatalogueTable &table : m_tables)
        if (table.inUse)
            result.append(table);
    return result;
}

const CatalogueTable *TableCatalogue::table(const QString &name) const
{
    for (const CatalogueTable &t : m_tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}
