#include "depotrix/accounts/transfer/TableTransfer.h"

#include "depotrix/shell/data/NumberColumnRange.h"
#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/session/OperatorRights.h"

#include "common/Database.h"
#include "common/Decimal.h"
#include "common/MessageSink.h"
#include "common/SqlValues.h"
#include "common/WriterLock.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <stdexcept>

namespace TableTransfer {

namespace {

[[noreturn]] void fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

const CatalogueTable &catalogued(const QString &table)
{
    const CatalogueTable *known = TableCatalogue::shipped().table(table);
    if (!known)
        fail(QStringLiteral("表[%1]不在数据表目录中").arg(table));
    return *known;
}

QString selectList(Database &db, const CatalogueTable &table)
{
    QStringList names;
    for (const CatalogueColumn &c : table.columns)
        names << db.dialect().quoteIdentifier(c.name);
    return names.join(QStringLiteral(", "));
}

// A value read from either engine in the form the writers take.
QVariant stored(const CatalogueColumn &column, const QVariant &value)
{
    if (value.isNull())
        return {};
    if (column.type == u"numeric")
        return QVariant::fromValue(toDecimal(value));
    if (column.type == u"int" || column.type == u"integer" || column.type == u"identity")
        return value.toLongLong();
    if (column.type == u"datetime")
        return toDateTime(value);
    if (column.type == u"blob")
        return value.toByteArray();
    return value.toString();
}

// A value from a file converted to the column's type; throws with the reason when it cannot be.
// `emptyText`: the file marks the cell as an empty text, which its blank cell cannot tell from NULL.
QVariant converted(const CatalogueColumn &column, const QVariant &value, bool emptyText)
{
    // A key column holds no NULL: its blank cell is the empty text it was.
    if ((!value.isValid() || value.isNull()) && isTextColumn(column) && (emptyText || !column.allowNull))
        return QStringLiteral("");
    if (!value.isValid() || value.isNull())
        return {};
    const bool isText = value.metaType().id() == QMetaType::QString;
    if (column.type == u"varchar" || column.type == u"text") {
        if (value.metaType().id() == QMetaType::QDateTime)
            return dateTimeText(value.toDateTime());
        if (value.metaType().id() == QMetaType::Double)
            return Decimal::fromDouble(value.toDouble()).toString();
        return value.toString();
    }
    if (column.type == u"blob")
        return value.toByteArray();
    if (isText && value.toString().trimmed().isEmpty())
        return {};
    if (column.type == u"datetime") {
        const QDateTime dt = toDateTime(value);
        if (!dt.isValid())
            fail(QStringLiteral("[%1]的值[%2]不是有效的日期").arg(column.name, value.toString()));
        return dt;
    }
    const auto beyondRange = [&] {
        fail(QStringLiteral("[%1]的值[%2]超出允许范围").arg(column.name, value.toString()));
    };
    std::optional<Decimal> number;
    if (value.metaType().id() == QMetaType::Double)
        number = Decimal::parse(QString::number(value.toDouble(), 'g', 15)); // as fromDouble, but out of range says so
    else if (value.metaType().id() == QMetaType::Bool)
        number = Decimal(value.toBool() ? 1 : 0);
    else
        number = Decimal::parse(value.toString());
    if (!number && Decimal::isNumberText(value.toString()))
        beyondRange();
    if (!number)
        fail(QStringLiteral("[%1]的值[%2]不是有效的数值").arg(column.name, value.toString()));
    if (column.type == u"numeric") {
        // As a typed value: what one engine would round and the other keep exactly is refused.
        if (!fitsNumberColumn(*number, column.width, column.decimals))
            beyondRange();
        return QVariant::fromValue(*number);
    }
    if (number->rounded(0) != *number)
        fail(QStringLiteral("[%1]的值[%2]不是整数").arg(column.name, value.toString()));
    if (!fitsIntegerColumn(*number))
        beyondRange();
    return qlonglong(number->truncated());
}

// For each column of the file, the target column it feeds, or -1.
QList<int> matchColumns(const CatalogueTable &target, const QStringList &fileColumns)
{
    QList<int> result;
    for (const QString &name : fileColumns) {
        int found = -1;
        for (int c = 0; c < target.columns.size() && found < 0; ++c)
            if (target.columns[c].name.compare(name, Qt::CaseInsensitive) == 0)
                found = c;
        // A dBASE file names a column by its short name.
        for (int c = 0; c < target.columns.size() && found < 0; ++c)
            if (dbfFieldName(catalogued(target.name), target.columns[c].name).compare(name, Qt::CaseInsensitive) == 0)
                found = c;
        if (found >= 0 && result.contains(found))
            found = -1; // a second file column for the same target is ignored
        result << found;
    }
    return result;
}

// Values of the table that a file may not set, kept by the row's key while the table is replaced.
struct KeptValues {
    QStringList columns;
    QList<QVariantList> keysAndValues; // key values, then the kept columns' values
};

QStringList keyColumns(const CatalogueTable &table)
{
    QStringList keys;
    for (const CatalogueColumn &c : table.columns)
        if (!c.allowNull)
            keys << c.name;
    return keys;
}

KeptValues readKeptValues(Database &db, const CatalogueTable &full)
{
    KeptValues kept;
    for (const CatalogueColumn &c : full.columns)
        if (isPasswordColumn(full.name, c.name) && db.columnExists(full.name, c.name))
            kept.columns << c.name;
    if (kept.columns.isEmpty())
        return kept;
    QStringList select;
    for (const QString &k : keyColumns(full) + kept.columns)
        select << db.dialect().quoteIdentifier(k);
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT %1 FROM %2").arg(select.join(u','), db.dialect().quoteIdentifier(full.name)));
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < select.size(); ++i)
            row << q.value(i);
        kept.keysAndValues << row;
    }
    return kept;
}

void restoreKeptValues(Database &db, const CatalogueTable &full, const KeptValues &kept)
{
    if (kept.columns.isEmpty())
        return;
    const QStringList keys = keyColumns(full);
    const QString table = db.dialect().quoteIdentifier(full.name);
    QStringList assignments;
    for (const QString &c : kept.columns)
        assignments << db.dialect().quoteIdentifier(c) + QStringLiteral(" = ?");
    if (keys.isEmpty()) {
        // A settings table of one row: what replaces it keeps the values. Without a row to keep them
        // the administrator's password would be lost, and with it the way in.
        if (kept.keysAndValues.isEmpty())
            return;
        if (db.execute(QStringLiteral("UPDATE %1 SET %2").arg(table, assignments.join(QStringLiteral(", "))),
                       kept.keysAndValues.first())
            == 0)
            fail(QStringLiteral("表[%1]：文件中没有数据行，替换后其中的密码将会丢失").arg(full.name));
        return;
    }
    QStringList where;
    for (const QString &k : keys)
        where << db.dialect().quoteIdentifier(k) + QStringLiteral(" = ?");
    const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                               .arg(table, assignments.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
    for (const QVariantList &row : kept.keysAndValues) {
        QVariantList params = row.mid(keys.size());
        params.append(row.mid(0, keys.size()));
        db.execute(update, params);
    }
}

QString sourceFile(const QString &folder, const QString &table, TableFileKind kind)
{
    const QString file = tableFileName(folder, table, kind);
    if (kind == TableFileKind::Excel && !QFileInfo::exists(file)) {
        const QString older = QDir(folder).filePath(table + QStringLiteral(".xls"));
        if (QFileInfo::exists(older))
            return older;
    }
    return file;
}

} // namespace

CatalogueTable transferColumns(Database &db, const QString &table)
{
    CatalogueTable result = catalogued(table);
    if (!db.tableExists(table))
        fail(QStringLiteral("帐套中没有表[%1]").arg(table));
    result.columns.removeIf(
        [&](const CatalogueColumn &c) { return isPasswordColumn(table, c.name) || !db.columnExists(table, c.name); });
    return result;
}

void exportTable(Database &db, const QString &table, const QString &folder, TableFileKind kind)
{
    const CatalogueTable columns = transferColumns(db, table);
    TableRows rows;
    for (const CatalogueColumn &c : columns.columns)
        rows.columns << c.name;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT %1 FROM %2").arg(selectList(db, columns), db.dialect().quoteIdentifier(table)));
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < columns.columns.size(); ++c)
            row << stored(columns.columns[c], q.value(c));
        rows.rows << row;
    }
    writeTableFile(tableFileName(folder, table, kind), kind, columns, rows);
}

bool importTable(Database &db, const QString &table, const QString &folder, TableFileKind kind, bool replace,
                 bool byAdministrator)
{
    if (!byAdministrator && onlyAdministratorImports(table))
        fail(QStringLiteral("表[%1]中有密码、权限或登录设置，只有管理员能导入").arg(table));
    const QString file = sourceFile(folder, table, kind);
    if (!QFileInfo(file).isFile())
        return false;
    const CatalogueTable target = transferColumns(db, table);
    const TableRows source = readTableFile(file, kind, table);
    const QList<int> targets = matchColumns(target, source.columns);

    QStringList names;
    QList<int> sourceColumns;
    for (int s = 0; s < targets.size(); ++s) {
        if (targets[s] < 0 || isPasswordColumn(table, target.columns[targets[s]].name))
            continue;
        names << db.dialect().quoteIdentifier(target.columns[targets[s]].name);
        sourceColumns << s;
    }
    if (names.isEmpty())
        fail(QStringLiteral("文件[%1]中没有表[%2]的字段").arg(QDir::toNativeSeparators(file), table));
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(db.dialect().quoteIdentifier(table), names.join(QStringLiteral(", ")),
                                    QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));

    Transaction transaction(db);
    KeptValues kept;
    if (replace) {
        // Nobody writes the table while it is replaced: a row written meanwhile would outlive the
        // replace, and a password changed after it was kept would be set back unseen.
        lockAgainstWriters(db, {table});
        kept = readKeptValues(db, catalogued(table));
        db.execute(QStringLiteral("DELETE FROM %1").arg(db.dialect().quoteIdentifier(table)));
    }
    const int marks = int(source.columns.indexOf(emptyTextColumn()));
    for (int r = 0; r < source.rows.size(); ++r) {
        try {
            const QString emptyTexts = marks >= 0 ? source.rows[r].value(marks).toString() : QString();
            QVariantList params;
            for (int s : sourceColumns)
                params << converted(target.columns[targets[s]], source.rows[r].value(s),
                                    s < emptyTexts.size() && emptyTexts.at(s) == u'E');
            db.exec(insert, params);
        } catch (const std::exception &e) {
            fail(QStringLiteral("表[%1]第%2行：%3").arg(table).arg(r + 1).arg(errorText(e)));
        }
    }
    restoreKeptValues(db, catalogued(table), kept);
    transaction.commit();
    return true;
}

bool run(Database &db, const OperatorRights &state, MessageSink &messages, const Request &request,
         const std::function<void(int done)> &progress)
{
    if (!QFileInfo(request.folder).isDir()) {
        messages.warn(QStringLiteral("文件存放位置[") + request.folder + QStringLiteral("]不存在。请重新设置！"));
        return false;
    }
    const bool exporting = request.operation == Operation::Export;
    if (lacksOtherRight(db, state, exporting ? rightkey::SJOUT : rightkey::SJIN, messages))
        return false;
    // The right to import is the right to bring in business data, not to grant oneself every other
    // right, take the administrator's password or change what every operator prints and sees:
    // checked for every table before any is touched.
    QStringList refused;
    for (const QString &table : request.tables)
        if (!exporting && !state.isAdministrator() && onlyAdministratorImports(table))
            refused << u'[' + table + u']';
    if (!refused.isEmpty()) {
        messages.warn(QStringLiteral("只有管理员能导入表") + refused.join(QStringLiteral("、"))
                      + QStringLiteral("：其中有密码、权限或登录设置！"));
        return false;
    }
    if (!messages.confirm(exporting ? QStringLiteral("您确信要导出吗?") : QStringLiteral("您确信要导入吗?")))
        return false;
    BusyScope busy(messages);
    int done = 0;
    try {
        for (const QString &table : request.tables) {
            if (exporting)
                exportTable(db, table, request.folder, request.kind);
            else
                importTable(db, table, request.folder, request.kind, request.operation == Operation::Replace,
                            state.isAdministrator());
            if (progress)
                progress(++done);
        }
    } catch (const std::exception &e) {
        messages.failure(exporting ? QStringLiteral("导出") : QStringLiteral("导入"), errorText(e));
        return false;
    }
    messages.info(exporting ? QStringLiteral("导出成功！") : QStringLiteral("导入成功！"));
    return true;
}

} // namespace TableTransfer
