/*
 * Builds "contains" filters over lists of search fields and renders them as SQL. makeSearchFilter
 * picks the columns from the combo item. toSql turns them into LIKE tests joined by OR with bound
 * patterns, narrowed by the goods text index for goods. matches applies the same test to rows
 * already loaded, and findGoods runs the filter against BM_SP.
 */
#include "depotrix/shell/lookup/SearchFilter.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/lookup/GoodsTextSearch.h"

#include "common/Database.h"

namespace {
// Row cap for findGoods, passed to the dialect's limit clause.
constexpr int kFoundGoodsLimit = 50;
} // namespace

SqlCondition SearchFilter::toSql(const SqlDialect &dialect) const
{
    SqlCondition condition;
    // An empty filter gives an empty condition, which findGoods treats as no WHERE clause.
    if (isEmpty())
        return condition;
    const QString prefix = alias.isEmpty() ? QString() : dialect.quoteIdentifier(alias) + u'.';
    const QString pattern = SqlDialect::containsPattern(value);
    QStringList tests;
    // Each column gets its own LIKE test and its own copy of the pattern, since every test has its
    // own placeholder. Columns BM and MC with value "ab" give two tests and two bound patterns.
    for (const QString &column : columns) {
        tests << dialect.likeExpression(prefix + dialect.quoteIdentifier(column));
        condition.params << pattern;
    }
    condition.sql = tests.join(QStringLiteral(" OR "));
    return goodsTexts ? narrowedByGoodsTextIndex(dialect, condition, columns, value, alias) : condition;
}

bool SearchFilter::matches(const std::function<QVariant(const QString &column)> &field) const
{
    if (isEmpty())
        return true;
    for (const QString &column : columns) {
        const QVariant v = field(column);
        // Null values never match; any other value is compared as text, ignoring case.
        if (!v.isNull() && v.toString().contains(value, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QList<SearchField> goodsSearchFields(const std::array<QString, 4> &attributeLabels)
{
    return {
        {QStringLiteral("编码"), col::BM}, {QStringLiteral("条码"), col::TM},       {QStringLiteral("名称"), col::MC},
        {QStringLiteral("简拼"), col::JP}, {attributeLabels[0], col::SX01},         {attributeLabels[1], col::SX02},
        {attributeLabels[2], col::SX03},   {QStringLiteral("货位编号"), col::HWBH},
    };
}

QList<SearchField> partnerSearchFields()
{
    return {
        {QStringLiteral("编码"), col::BM}, {QStringLiteral("名称"), col::MC}, {QStringLiteral("地址"), col::DZ},
        {QStringLiteral("电话"), col::DH}, {QStringLiteral("手机"), col::SJ}, {QStringLiteral("传真"), col::CZ},
        {QStringLiteral("简拼"), col::JP},
    };
}

SearchFilter makeSearchFilter(const QList<SearchField> &fields, const QString &item, const QString &value,
                              const QString &alias)
{
    SearchFilter filter;
    filter.alias = alias;
    // Without a value the filter keeps only its alias and stays empty, so it matches every row.
    if (value.isEmpty())
        return filter;
    filter.value = value;
    if (item == kSearchAll) {
        for (const SearchField &field : fields)
            filter.columns << field.column;
    }
    // This loop also runs after the 全部 case. Each match replaces the columns, so the last equal
    // caption decides. Blank captions, such as an unnamed attribute, never match. An item that
    // matches no caption and is not 全部 leaves the columns empty, which makes the filter empty.
    for (const SearchField &field : fields)
        if (!field.caption.isEmpty() && field.caption == item)
            filter.columns = QStringList{field.column};
    return filter;
}

SearchFilter makeGoodsFilter(const std::array<QString, 4> &attributeLabels, const QString &item, const QString &value,
                             const QString &alias)
{
    SearchFilter filter = makeSearchFilter(goodsSearchFields(attributeLabels), item, value, alias);
    filter.goodsTexts = true;
    return filter;
}

SearchFilter makePartnerFilter(const QString &item, const QString &value, const QString &alias)
{
    return makeSearchFilter(partnerSearchFields(), item, value, alias);
}

QSqlQuery findGoods(Database &db, const SearchFilter &filter)
{
    const SqlCondition where = filter.toSql(db.dialect());
    QString sql = QStringLiteral("SELECT * FROM BM_SP");
    // With an empty filter, the first 50 goods in BM order are returned.
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.sql;
    sql += QStringLiteral(" ORDER BY BM") + db.dialect().limitClause(kFoundGoodsLimit);
    return db.exec(sql, where.params);
}
