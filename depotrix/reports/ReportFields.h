#pragma once

#include <QString>

class CachedDataSet;

// The fields of a report's result table, added in their order in the two shapes every report uses:
//
//     ReportFields fields(m_table);
//     fields.text(col::SPBM, QStringLiteral("商品编码"), 12, 30);
//     fields.number(QStringLiteral("KCSL"), QStringLiteral("库存数量"));
class ReportFields {
public:
    explicit ReportFields(CachedDataSet &table) : m_table(table) {}

    // Text of at most `size` characters, shown `width` characters wide unless it is hidden.
    void text(const QString &name, const QString &label, int width, int size, bool visible = true) const;
    // A shown number of 16 digits and 4 decimals.
    void number(const QString &name, const QString &label) const;

private:
    CachedDataSet &m_table;
};
