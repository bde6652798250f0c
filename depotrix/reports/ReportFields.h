#pragma once

#include "depotrix/shell/gridstyle/FieldPresentation.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <cstddef>
#include <span>
#include <string_view>

class CachedDataSet;
class QSqlQuery;
class QSqlRecord;
struct AccountSetSettings;

// One column of a report's result table, declared once: the name the code reads it by, its caption
// (UTF-8; empty where the goods word or an attribute caption gives it), its kind, the width it shows
// in characters, the characters a text holds, and whether it shows.
struct ReportColumn {
    std::string_view name;
    std::string_view label;
    ClientFieldKind kind = ClientFieldKind::Text;
    int width = 0;
    int size = 0;
    bool visible = true;

    static constexpr ReportColumn text(std::string_view name, std::string_view label, int width, int size,
                                       bool visible = true)
    {
        return {name, label, ClientFieldKind::Text, width, size, visible};
    }
    // A shown number of 16 digits and 4 decimals.
    static constexpr ReportColumn number(std::string_view name, std::string_view label)
    {
        return {name, label, ClientFieldKind::Number, 0, 0, true};
    }
    // A date-time shown as its day.
    static constexpr ReportColumn date(std::string_view name, std::string_view label, int width)
    {
        return {name, label, ClientFieldKind::Date, width, 0, true};
    }
    static constexpr ReportColumn integer(std::string_view name, std::string_view label = {}, int width = 0,
                                          bool visible = false)
    {
        return {name, label, ClientFieldKind::Integer, width, 0, visible};
    }
};

// The position of the column `name` among `columns`, the field a report's code reads and writes it
// by. A column inserted or moved in the declaration moves its position with it; a name declared
// nowhere, or twice, fails to compile.
template <std::size_t N>
consteval int columnIndex(const ReportColumn (&columns)[N], std::string_view name)
{
    int found = -1;
    for (std::size_t i = 0; i < N; ++i) {
        if (columns[i].name != name)
            continue;
        if (found >= 0)
            throw "a report column is declared twice";
        found = int(i);
    }
    if (found < 0)
        throw "no report column of that name is declared";
    return found;
}

// The fields of a report's result table, added in their order:
//
//     constexpr ReportColumn kColumns[] = {ReportColumn::text(col::SPBM, "商品编码", 12, 30),
//                                          ReportColumn::number("KCSL", "库存数量")};
//     constexpr int KCSL = columnIndex(kColumns, "KCSL");
//     ReportFields(m_table).add(kColumns);
//
// A report whose columns follow its kind adds them one by one (text, number).
class ReportFields {
public:
    explicit ReportFields(CachedDataSet &table) : m_table(table) {}

    template <std::size_t N>
    void add(const ReportColumn (&columns)[N]) const
    {
        for (const ReportColumn &column : columns)
            add(column);
    }
    // Returns the field's index.
    int add(const ReportColumn &column) const;
    // Text of at most `size` characters, shown `width` characters wide unless it is hidden.
    void text(const QString &name, const QString &label, int width, int size, bool visible = true) const;
    // A shown number of 16 digits and 4 decimals.
    void number(const QString &name, const QString &label) const;

    // Gives the goods codes, barcodes and names the goods word, and the attributes their captions.
    void applyLabels(const AccountSetSettings &settings) const;

private:
    CachedDataSet &m_table;
};

// Where the fields a statement fills stand in its result. The statement names each such column as
// its field (W.MC as CKMC) and the positions are found by those names once, before the rows are
// read: a column added to or moved in the statement moves with its name, and a field the statement
// does not name throws DbError instead of filling a field with another column's values. Names match
// with letter case ignored (PostgreSQL hands unquoted names over in lower case).
class ResultColumns {
public:
    ResultColumns(const QStringList &resultNames, const CachedDataSet &table);
    ResultColumns(const QSqlRecord &result, const CachedDataSet &table);

    // The result's column of field `field`; throws DbError when the statement does not name it.
    int operator[](int field) const;
    // The result's column named `name`, for a column that fills no field of its own.
    int of(const QString &name) const;
    // Copies the values of `fields` in the query's current row into `row` as texts.
    void copyTexts(const QSqlQuery &query, std::span<const int> fields, QVariantList &row) const;

private:
    QStringList m_names;    // the result's, in upper case
    QList<int> m_positions; // per field of the table, -1 when the result lacks it
    const CachedDataSet &m_table;
};
