/*
 * Turns a template's variable names into printed text. getPrintVariable upper-cases the name;
 * names without a dot go to namedVariable (title, amount in words, host, time, counts, stock,
 * package splits), and "TABLE.field" names go to tableVariable. tableVariable reads the form's
 * header or looks up one row of a table whose columns are listed in printableColumns, keyed by a
 * code from the header's or the lines' current row. Field rights are checked first for table
 * variables and for the amount ones, and values are formatted by printValueText.
 */
#include "depotrix/shell/printing/PrintVariables.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/printing/AmountInWords.h"
#include "depotrix/shell/rights/FieldAccess.h"

#include "common/SqlValues.h"

#include <QDateTime>
#include <QHash>
#include <QSqlField>
#include <QSqlRecord>

namespace {

// The columns a template may print of each table it may name; passwords and anything added later stay
// out of reach until they are listed here.
const QHash<QString, QStringList> &printableColumns()
{
    static const QHash<QString, QStringList> columns = {
        {tbl::BM_SP,
         {col::BM, col::TM, col::MC, col::SX01, col::SX02, col::SX03, col::SX04, col::JLDW, col::MJSL, col::DJ,
          col::MIN_KC, col::MAX_KC, col::CB_FLAG, col::QY_FLAG, col::HWBH, col::JP, col::LB}},
        {tbl::BM_WLDW,
         {col::BM, col::MC, col::DZ, col::DH, col::SJ, col::CZ, col::LXR, col::NSBH, col::KHYH, col::YHZH, col::WEBSITE,
          col::EMAIL, col::DWLX, col::BZ, col::JP, col::LB, col::QY_FLAG}},
        {tbl::BM_CK, {col::BM, col::MC, col::DZ, col::DH, col::LXR, col::FL, col::CC, col::QY_FLAG}},
        {tbl::GG_XTBL, {col::DWMC, col::DWJC, col::DZ, col::DH, col::ALLOW_FKC, col::GOODS_NAME, col::SoftVersion}},
    };
    return columns;
}

bool isNumericType(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// The column of `table` (a name from this file) matching `field`, or nothing when the template asks
// for anything but an existing column listed as printable.
QString checkedColumn(Database &db, const QString &table, const QString &field)
{
    // The template's field is matched ignoring case, but the quoted name from the list is what
    // reaches the SQL, so no text from a template is put into a query.
    for (const QString &column : printableColumns().value(table)) {
        if (column.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        if (!db.columnExists(table, column))
            return {};
        return db.dialect().quoteIdentifier(column);
    }
    return {};
}

QString lookUp(Database &db, const QString &table, const QString &field, const QVariant &key, bool keyed)
{
    const QString column = checkedColumn(db, table, field);
    // A column that is unlisted or missing gives kEmptyVariable, while a lookup that finds no row
    // gives an empty string.
    if (column.isEmpty())
        return kEmptyVariable;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(column, table);
    QVariantList params;
    // Coded tables are keyed by BM; GG_XTBL is not keyed, so its first row is read through
    // limitClause(1).
    if (keyed) {
        sql += QStringLiteral(" WHERE BM = ?");
        params.append(key.toString());
    }
    QSqlQuery query = db.exec(sql + db.dialect().limitClause(1), params);
    if (!query.next())
        return QString();
    const QVariant value = query.value(0);
    // The column's type, not the value's, selects the Decimal text, so every numeric column prints
    // the same way; null values fall through to printValueText and print empty.
    if (isNumericType(query.record().field(0).metaType()) && !value.isNull())
        return toDecimal(value).toString();
    return printValueText(value);
}

QString tableVariable(const PrintVariableContext &c, const QString &table, const QString &field)
{
    // SQL_ZB reads the header's current row directly, without any database access.
    if (table == QLatin1String("SQL_ZB"))
        return c.header.hasField(field) ? printValueText(c.header.currentValue(field)) : kEmptyVariable;
    if (table == tbl::BM_WLDW)
        return lookUp(c.db, tbl::BM_WLDW, field, c.header.currentValue(col::DWBM), true);
    if (table == tbl::BM_CK)
        return lookUp(c.db, tbl::BM_CK, field, c.header.currentValue(col::CKBM), true);
    // BM_DCCK and BM_DRCK are aliases of BM_CK, keyed by the header's DCCKBM and DRCKBM codes.
    if (table == QLatin1String("BM_DCCK"))
        return lookUp(c.db, tbl::BM_CK, field, c.header.currentValue(col::DCCKBM), true);
    if (table == QLatin1String("BM_DRCK"))
        return lookUp(c.db, tbl::BM_CK, field, c.header.currentValue(col::DRCKBM), true);
    // The goods are those of the lines' current row, so the caller has to set it with
    // setCurrentRow before asking.
    if (table == tbl::BM_SP)
        return lookUp(c.db, tbl::BM_SP, field, c.lines.currentValue(col::SPBM), true);
    if (table == tbl::GG_XTBL)
        return lookUp(c.db, tbl::GG_XTBL, field, {}, false);
    return kEmptyVariable; // SQL_MX and every other table are the form's
}

struct Packages {
    Decimal whole;
    Decimal loose;
};

// Whole packages and loose units of a line's quantity, by the goods' units per package.
Packages splitPackages(Database &db, const PrintRowSource &lines, int row)
{
    const Decimal quantity = toDecimal(lines.value(row, col::SL));
    const Decimal perPackage = toDecimal(
        db.scalar(QStringLiteral("SELECT MJSL FROM BM_SP WHERE BM = ?"), {lines.value(row, col::SPBM).toString()}));
    // With zero or negative units per package everything is loose. For example quantity 25 with
    // MJSL 12 gives whole 2 and loose 25 - 24 = 1.
    if (perPackage <= Decimal(0))
        return {Decimal(0), quantity};
    const Decimal whole = quantity.dividedTruncated(perPackage, 0);
    return {whole, quantity - perPackage * whole};
}

QString namedVariable(const PrintVariableContext &c, const QString &name)
{
    if (name == QLatin1String("TITLE"))
        return c.state.companyShortName + c.title;
    // The words and figures of the total are its amount: hidden from whoever may not read it.
    if ((name == QLatin1String("DXJE") || name == QLatin1String("DX")) && !mayReadField(c.state, col::ZJE))
        return QString();
    if (name == QLatin1String("DXJE")) {
        // A zero amount prints no figures after "￥".
        const QString figures = c.amount.isZero() ? QString() : c.amount.toString(2);
        return QStringLiteral("合计：") + amountInWords(c.amount) + QStringLiteral(" ￥") + figures;
    }
    if (name == QLatin1String("DX"))
        return amountInWords(c.amount);
    if (name == QLatin1String("JQH"))
        return c.state.hostName;
    if (name == QLatin1String("NOW"))
        return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (name == QLatin1String("CZYBM"))
        return c.state.currentUserCode;
    if (name == QLatin1String("RECORDCOUNT"))
        return QString::number(c.lines.rowCount());
    // The stock of the current line's goods in the header's warehouse, summed over all matching
    // KC_KCDTB rows.
    if (name == QLatin1String("KCSL"))
        return toDecimal(c.db.scalar(
                             QStringLiteral("SELECT SUM(KCSL) FROM KC_KCDTB WHERE CKBM = ? AND SPBM = ?"),
                             {c.header.currentValue(col::CKBM).toString(), c.lines.currentValue(col::SPBM).toString()}))
            .toString();
    if (name == QLatin1String("BZSL_JS"))
        return splitPackages(c.db, c.lines, c.lines.currentRow()).whole.toString();
    if (name == QLatin1String("BZSL_SS"))
        return splitPackages(c.db, c.lines, c.lines.currentRow()).loose.toString();
    if (name == QLatin1String("BZSL_DW")) {
        const Packages p = splitPackages(c.db, c.lines, c.lines.currentRow());
        return p.whole.toString() + QStringLiteral("件") + p.loose.toString()
               + printValueText(c.lines.currentValue(col::JLDW));
    }
    // Sums the split of every line whatever the current row is, at the cost of one MJSL query per
    // line.
    if (name == QLatin1String("BZSLHJ")) {
        Decimal whole, loose;
        for (int row = 0; row < c.lines.rowCount(); ++row) {
            const Packages p = splitPackages(c.db, c.lines, row);
            whole += p.whole;
            loose += p.loose;
        }
        return QStringLiteral("整件数合计:") + whole.toString() + QStringLiteral("  散装数合计:") + loose.toString();
    }
    return kEmptyVariable;
}

} // namespace

QString printValueText(const QVariant &value)
{
    // Null and invalid values both print as an empty text.
    if (value.isNull() || !value.isValid())
        return QString();
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toString();
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Doubles go through Decimal so that they print in the same form as decimal values.
        return Decimal::fromDouble(value.toDouble()).toString();
    case QMetaType::QDateTime: {
        // Documents keep a date alone as a date-time at midnight: it prints as the date it is.
        const QDateTime moment = value.toDateTime();
        // A time of exactly 00:00 prints the date alone; any other time prints both date and time.
        return moment.time() == QTime(0, 0) ? dateText(moment.date()) : dateTimeText(moment);
    }
    case QMetaType::QDate:
        return dateText(value.toDate());
    default:
        return value.toString();
    }
}

QString getPrintVariable(const PrintVariableContext &context, const QString &variable)
{
    QString name = variable;
    // Any name containing "TXM" anywhere is replaced as a whole by BM_SP."TM". This check comes
    // before the upper-casing, so only the upper-case form triggers it.
    if (name.contains(QLatin1String("TXM")))
        name = QStringLiteral("BM_SP.\"TM\"");
    // After upper-casing, table and field names compare exactly against the upper-case constants.
    name = name.toUpper();

    const int dot = name.indexOf(u'.');
    if (dot < 0)
        return namedVariable(context, name.trimmed());

    const QString table = name.left(dot).trimmed();
    QString field = name.mid(dot + 1).trimmed();
    // A quoted field is cut out of its quotes, so BM_SP."MC" gives MC; an unquoted field is only
    // trimmed.
    const int open = field.indexOf(u'"');
    const int close = field.lastIndexOf(u'"');
    if (open >= 0 && close > open)
        field = field.mid(open + 1, close - open - 1);
    field = field.trimmed();
    // Rights are checked on the field alone, before the table, so a denied field prints empty even
    // from SQL_ZB.
    if (!mayReadField(context.state, field))
        return QString();
    return tableVariable(context, table, field);
}
