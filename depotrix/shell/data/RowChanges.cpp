#include "depotrix/shell/data/RowChanges.h"

#include "depotrix/shell/catalogue/TableCatalogue.h"
#include "depotrix/shell/data/FieldInputCheck.h"
#include "depotrix/shell/data/FieldValues.h"
#include "depotrix/shell/data/RowWriter.h"

#include "common/DbError.h"
#include "common/SqlValues.h"

#include <QSet>

namespace {

ColumnKind columnKindOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Integer:
        return ColumnKind::Integer;
    case FieldKind::Number:
        return ColumnKind::Number;
    case FieldKind::DateTime:
        return ColumnKind::DateTime;
    case FieldKind::Blob:
        return ColumnKind::Blob;
    case FieldKind::Text:
    case FieldKind::Flag:
        break;
    }
    return ColumnKind::Text;
}

// Only fields the catalogue knows as the table's columns: a query may add joined or computed ones.
QList<int> tableFields(const FieldSchema &fields, const QString &tableName)
{
    QList<int> found;
    const CatalogueTable *table = TableCatalogue::shipped().table(tableName);
    for (int f = 0; table && f < fields.count(); ++f)
        if (fields.at(f).stored && table->column(fields.at(f).name))
            found << f;
    return found;
}

// The row's key as one text, for finding which rows take a key another row holds.
QString keyText(const FieldSchema &fields, const SaveTarget &target, const QVector<QVariant> &values)
{
    QStringList parts;
    for (const QString &key : target.keyFields) {
        const int f = fields.indexOf(key);
        parts << (f < 0 ? QString() : toBindValue(values[f]).toString());
    }
    return parts.join(QChar(0x1F));
}

// Modified rows whose new key another row of the table holds until it is written (lines numbered anew
// in the order a sort shows them): updated in place one after another they would collide, so these are
// deleted as read and inserted again. Only a dataset that holds every column of its table can write a
// row anew; another keeps updating in place.
QSet<int> rowsTakingHeldKeys(const FieldSchema &fields, const RowStore &rows, const SaveTarget &target,
                             const QList<int> &columns)
{
    const CatalogueTable *table = TableCatalogue::shipped().table(target.table);
    int storedFields = 0;
    for (int f = 0; f < fields.count(); ++f)
        storedFields += fields.at(f).stored ? 1 : 0;
    // A column the set has beyond the catalogue's would be lost by the insert.
    if (!table || columns.size() != table->columns.size() || storedFields != columns.size())
        return {};
    QSet<QString> heldKeys;
    for (const RowStore::Row &row : rows.rows())
        if (!row.transient && row.state != RowState::Inserted)
            heldKeys.insert(keyText(fields, target, row.original));
    QSet<int> taking;
    for (int r = 0; r < rows.rows().size(); ++r) {
        const RowStore::Row &row = rows.rows().at(r);
        if (row.transient || row.state != RowState::Modified)
            continue;
        const QString key = keyText(fields, target, row.values);
        if (key != keyText(fields, target, row.original) && heldKeys.contains(key))
            taking.insert(r);
    }
    return taking;
}

class ChangeWriter {
public:
    ChangeWriter(Database &db, const FieldSchema &fields, const SaveTarget &target)
        : m_writer(db, target.table), m_fields(fields), m_target(target)
    {
    }

    void remove(const RowStore::Row &row, const QList<int> &columns) { m_writer.remove(heldValues(row, columns)); }

    void write(const RowStore::Row &row, bool insert)
    {
        QStringList columns;
        QVariantList values;
        QList<int> changed;
        for (int f = 0; f < m_fields.count(); ++f) {
            if (!m_fields.at(f).stored)
                continue;
            if (insert ? FieldValues::isNull(row.values[f]) : FieldValues::same(row.values[f], row.original[f]))
                continue;
            columns << m_fields.at(f).name;
            values << toBindValue(row.values[f]);
            changed << f;
        }
        if (columns.isEmpty())
            return;
        if (insert)
            m_writer.insert(columns, values);
        else
            m_writer.update(columns, values, heldValues(row, changed));
    }

private:
    // The key, the required fields and `fields`, with the row's loaded values.
    QList<RowWriter::Held> heldValues(const RowStore::Row &row, const QList<int> &fields) const
    {
        QList<RowWriter::Held> held;
        QList<int> named;
        const auto hold = [&](int f, bool key) {
            if (named.contains(f))
                return;
            named << f;
            held.append({m_fields.at(f).name, columnKindOf(m_fields.at(f).kind), row.original[f], key});
        };
        for (const QString &key : m_target.keyFields) {
            const int f = m_fields.indexOf(key);
            if (f < 0)
                throw DbError(QStringLiteral("数据集没有主键字段：%1").arg(key));
            hold(f, true);
        }
        for (const QString &name : m_target.requiredUnchanged) {
            if (const int f = m_fields.indexOf(name); f >= 0)
                hold(f, false);
        }
        for (int f : fields)
            hold(f, false);
        return held;
    }

    RowWriter m_writer;
    const FieldSchema &m_fields;
    const SaveTarget &m_target;
};

} // namespace

void checkNumbersFit(const FieldSchema &fields, const RowStore &rows)
{
    if (!rows.hasPending())
        return;
    for (const RowStore::Row &row : rows.rows()) {
        if (row.transient || (row.state != RowState::Modified && row.state != RowState::Inserted))
            continue;
        for (int f = 0; f < fields.count(); ++f) {
            const DataField &field = fields.at(f);
            if (!field.stored || field.kind != FieldKind::Number)
                continue;
            if (row.state == RowState::Modified && FieldValues::same(row.values[f], row.original[f]))
                continue;
            if (!fitsField(field, row.values[f]))
                throw DbError(outOfRangeMessage(field, row.values[f]));
        }
    }
}

void writeRowChanges(Database &db, const FieldSchema &fields, const RowStore &rows, const SaveTarget &target)
{
    if (!rows.hasPending())
        return;
    checkNumbersFit(fields, rows);
    if (target.table.isEmpty())
        throw DbError(QStringLiteral("数据集没有指定要保存的表"));
    ChangeWriter writer(db, fields, target);
    const QList<int> columns = tableFields(fields, target.table);
    // A row is deleted only as it was read: one another operator changed meanwhile stays.
    for (const RowStore::Row &row : rows.deleted())
        writer.remove(row, columns);
    const QSet<int> taking = rowsTakingHeldKeys(fields, rows, target, columns);
    const QVector<RowStore::Row> &held = rows.rows();
    for (int r = 0; r < held.size(); ++r)
        if (taking.contains(r))
            writer.remove(held.at(r), columns);
    for (int r = 0; r < held.size(); ++r)
        if (!held.at(r).transient && held.at(r).state == RowState::Modified && !taking.contains(r))
            writer.write(held.at(r), false);
    for (int r = 0; r < held.size(); ++r)
        if (taking.contains(r))
            writer.write(held.at(r), true);
    for (const RowStore::Row &row : held)
        if (!row.transient && row.state == RowState::Inserted)
            writer.write(row, true);
}
