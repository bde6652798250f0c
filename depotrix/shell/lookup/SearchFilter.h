#pragma once

#include "common/SqlCondition.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>

class Database;
class SqlDialect;

// One entry of a search-field combo box and the column it searches.
struct SearchField {
    QString caption;
    QString column;
};

// "Column contains value" over one or more columns (any of them may match). Rendered either as SQL
// with the value bound, or used as a row predicate on data already loaded.
struct SearchFilter {
    QStringList columns;
    QString value;
    QString alias;           // put before every column when not empty
    bool goodsTexts = false; // the columns are BM_SP's: the goods text index narrows the search

    bool isEmpty() const { return value.isEmpty() || columns.isEmpty(); }
    SqlCondition toSql(const SqlDialect &dialect) const;
    // `field` gives a row's value of a column; the match ignores letter case like the databases do.
    bool matches(const std::function<QVariant(const QString &column)> &field) const;
};

inline const QString kSearchAll = QStringLiteral("全部");

// Goods fields in combo order after "全部"; the attribute captions are those of attributes 1 to 3.
QList<SearchField> goodsSearchFields(const std::array<QString, 4> &attributeLabels);
QList<SearchField> partnerSearchFields();

// The filter for the chosen combo item. "全部" searches every field of the list; otherwise the last
// field whose caption equals the item decides (an attribute captioned like a fixed field wins over it).
SearchFilter makeSearchFilter(const QList<SearchField> &fields, const QString &item, const QString &value,
                              const QString &alias = {});
SearchFilter makeGoodsFilter(const std::array<QString, 4> &attributeLabels, const QString &item, const QString &value,
                             const QString &alias = {});
SearchFilter makePartnerFilter(const QString &item, const QString &value, const QString &alias = {});

// At most 50 goods matching the filter, in code order, for pickers on reports.
QSqlQuery findGoods(Database &db, const SearchFilter &filter);
