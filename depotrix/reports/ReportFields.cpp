/*
 * Adds client-side fields to a report's cached table and maps those fields to the columns of a
 * query result. ReportFields writes into the table it was built on, either from static column
 * declarations or from explicit text and number arguments, and applyLabels rewrites each field's
 * label from the settings. ResultColumns records, for each table field, the position of the result
 * column with the same name, comparing in upper case, so rows can be copied by field index. A
 * missing column only throws DbError when it is asked for.
 */
#include "depotrix/reports/ReportFields.h"

#include "common/DbError.h"
#include "depotrix/shell/data/CachedDataSet.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString fromUtf8(std::string_view text)
{
    // The declared names and labels are string views that need not end in a null, so the length is
    // passed explicitly.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QStringList namesOf(const QSqlRecord &result)
{
    QStringList names;
    for (int i = 0; i < result.count(); ++i)
        names << result.fieldName(i);
    return names;
}

} // namespace

int ReportFields::add(const ReportColumn &column) const
{
    return addClientField(m_table, fromUtf8(column.name), fromUtf8(column.label), column.visible, column.width,
                          column.size, column.kind);
}

void ReportFields::text(const QString &name, const QString &label, int width, int size, bool visible) const
{
    addClientField(m_table, name, label, visible, width, size, ClientFieldKind::Text);
}

void ReportFields::number(const QString &name, const QString &label) const
{
    addClientField(m_table, name, label, true, 0, 0, ClientFieldKind::Number);
}

void ReportFields::applyLabels(const AccountSetSettings &settings) const
{
    for (int i = 0; i < m_table.fieldCount(); ++i) {
        // The field is relabelled on a copy, and the change only reaches the table through
        // updateField.
        DataField f = m_table.field(i);
        applyFieldLabel(f, settings);
        m_table.updateField(i, f);
    }
}

ResultColumns::ResultColumns(const QStringList &resultNames, const CachedDataSet &table) : m_table(table)
{
    for (const QString &name : resultNames)
        m_names << name.toUpper();
    for (int f = 0; f < table.fieldCount(); ++f)
        m_positions << int(m_names.indexOf(table.field(f).name.toUpper()));
}

ResultColumns::ResultColumns(const QSqlRecord &result, const CachedDataSet &table)
    : ResultColumns(namesOf(result), table)
{
}

int ResultColumns::operator[](int field) const
{
    // An index outside the fields falls back to -1, so it throws like a missing column but names
    // the number instead of a field.
    const int position = field >= 0 && field < m_positions.size() ? m_positions[field] : -1;
    if (position < 0)
        throw DbError(
            QStringLiteral("报表的查询结果中没有字段[%1]")
                .arg(field >= 0 && field < m_table.fieldCount() ? m_table.field(field).name : QString::number(field)));
    return position;
}

int ResultColumns::of(const QString &name) const
{
    const int position = int(m_names.indexOf(name.toUpper()));
    if (position < 0)
        throw DbError(QStringLiteral("报表的查询结果中没有字段[%1]").arg(name));
    return position;
}

void ResultColumns::copyTexts(const QSqlQuery &query, std::span<const int> fields, QVariantList &row) const
{
    for (int f : fields)
        row[f] = query.value((*this)[f]).toString();
}
