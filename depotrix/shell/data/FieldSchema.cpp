/*
 * Keeps a dataset's fields and grows them from a query's columns. adoptColumns maps each result
 * column to a field, appending one typed by the driver's type when no field matches by name, then
 * fills a width or precision from the shipped table catalogue. recogniseDateTimes runs afterwards
 * on the fields adoptColumns reported as added, once rows are read, and retypes text fields whose
 * every non-null value looks like a date-time.
 */
#include "depotrix/shell/data/FieldSchema.h"

#include "depotrix/shell/catalogue/TableCatalogue.h"
#include "depotrix/shell/data/FieldValues.h"

#include "common/SqlDialect.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>

#include <stdexcept>

namespace {

FieldKind kindOfDriverType(const QMetaType &type)
{
    // Bool maps to Integer, not Flag; any type not listed here becomes Text.
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Bool:
        return FieldKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldKind::Number;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return FieldKind::DateTime;
    case QMetaType::QByteArray:
        return FieldKind::Blob;
    default:
        return FieldKind::Text;
    }
}

bool allDateTimeTexts(int field, const QVector<QVector<QVariant>> &rows)
{
    static const QRegularExpression dateTimeText(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    bool any = false;
    for (const auto &values : rows) {
        if (FieldValues::isNull(values[field]))
            continue;
        any = true;
        if (!dateTimeText.match(values[field].toString()).hasMatch())
            return false;
    }
    // A column that is all null gives false, so its field stays Text rather than being retyped on
    // no evidence.
    return any;
}

} // namespace

int FieldSchema::indexOf(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int FieldSchema::append(const DataField &field)
{
    // Names compare without regard to case, so appending "Code" after "CODE" throws.
    if (field.name.isEmpty() || indexOf(field.name) >= 0)
        throw std::invalid_argument("field name empty or already present: " + field.name.toStdString());
    m_fields.append(field);
    return count() - 1;
}

QVector<int> FieldSchema::adoptColumns(const QSqlRecord &record, QList<int> &added)
{
    QVector<int> fieldOf(record.count());
    for (int c = 0; c < record.count(); ++c) {
        const QSqlField column = record.field(c);
        int index = indexOf(column.name());
        if (index < 0) {
            DataField f;
            f.name = column.name();
            f.kind = kindOfDriverType(column.metaType());
            m_fields.append(f);
            index = count() - 1;
            added.append(index);
        }
        // Runs for existing fields too, but fills only a width or precision that is still zero, so
        // a layout a form set is kept.
        adoptCatalogueLayout(index, column.tableName());
        fieldOf[c] = index;
    }
    return fieldOf;
}

void FieldSchema::adoptCatalogueLayout(int field, const QString &table)
{
    if (table.isEmpty())
        return;
    DataField &f = m_fields[field];
    const CatalogueTable *known = TableCatalogue::shipped().table(table);
    const CatalogueColumn *column = known ? known->column(f.name) : nullptr;
    if (!column)
        return;
    // A text field takes a width only from a varchar column, and a number field its precision and
    // scale only from a numeric one; any other pairing leaves the field as it is.
    if (f.kind == FieldKind::Text && f.size == 0 && column->type == u"varchar") {
        f.size = column->width;
    } else if (f.kind == FieldKind::Number && f.precision == 0 && column->type == u"numeric") {
        f.precision = column->width;
        f.size = column->decimals;
    }
}

QList<int> FieldSchema::recogniseDateTimes(const SqlDialect &dialect, const QList<int> &added,
                                           const QVector<QVector<QVariant>> &rows)
{
    QList<int> changed;
    if (!dialect.keepsDateTimesAsText())
        return changed;
    // Only fields just added are tried, so a field a form declared as Text keeps its kind.
    for (int index : added) {
        if (m_fields[index].kind == FieldKind::Text && allDateTimeTexts(index, rows)) {
            m_fields[index].kind = FieldKind::DateTime;
            changed.append(index);
        }
    }
    return changed;
}
