/*
 * Holds a query's rows in memory as an editable Qt table model. FieldSchema holds the fields,
 * RowStore the rows with their edit states and loaded values, and SaveTarget says where a save
 * goes. load() and loadRows() replace the rows. setValue() and setData() convert a value to its
 * field's kind before RowStore records it, so a stored value always has its field's kind.
 * applyAll() writes the pending rows of several datasets in one transaction and marks them saved
 * only after the commit. Each change to rows or fields sits between the model's begin/end calls or
 * is followed by a changed signal, so attached views stay in step.
 */
#include "depotrix/shell/data/CachedDataSet.h"

#include "depotrix/shell/data/ForwardReader.h"
#include "depotrix/shell/data/RowOrder.h"

#include "common/Database.h"
#include "common/DbError.h"
#include "common/MessageSink.h"
#include "common/SqlValues.h"
#include "common/StoredFlag.h"

#include <QColor>
#include <QSqlRecord>

#include <algorithm>
#include <stdexcept>

CachedDataSet::CachedDataSet(QObject *parent) : QAbstractTableModel(parent) {}

QColor CachedDataSet::editableTitleColor()
{
    return QColor(Qt::blue);
}

// ---- fields

int CachedDataSet::addField(const DataField &field)
{
    // The current count is the new field's index. The name check throws before beginInsertColumns,
    // so a refused field sends no model signal.
    const int index = fieldCount();
    if (field.name.isEmpty() || hasField(field.name))
        throw std::invalid_argument("field name empty or already present: " + field.name.toStdString());
    beginInsertColumns({}, index, index);
    m_fields.append(field);
    // Adds a slot to every row so each row's value vector stays as long as the field list.
    m_rows.addColumn();
    endInsertColumns();
    return index;
}

const DataField &CachedDataSet::field(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw std::out_of_range("no field " + name.toStdString());
    return m_fields.at(index);
}

void CachedDataSet::updateField(int index, const DataField &field)
{
    // Read before the field is overwritten: a caller passing concealed = false cannot unhide a
    // concealed field, and a concealed field is always forced hidden as well.
    const bool concealed = m_fields.at(index).concealed;
    m_fields[index] = field;
    if (concealed || field.concealed) {
        m_fields[index].concealed = true;
        m_fields[index].visible = false;
    }
    emit headerDataChanged(Qt::Horizontal, index, index);
    // Only how the values look may change, never the values: listeners that follow edits can tell.
    if (rowCount() > 0)
        emit dataChanged(this->index(0, index), this->index(rowCount() - 1, index),
                         {Qt::DisplayRole, Qt::TextAlignmentRole});
    emit fieldsChanged();
}

void CachedDataSet::concealField(int index)
{
    // Goes through updateField so the field is also made invisible and views get the header and
    // data signals.
    DataField f = m_fields.at(index);
    f.concealed = true;
    updateField(index, f);
}

// ---- loading

void CachedDataSet::load(Database &db, const QString &sql, const QVariantList &params)
{
    // Read once, front to back: the driver then keeps no copy of the rows beside the ones made here.
    QSqlQuery query = forwardQuery(db, {sql, params});
    // The record describes the result columns before any row is read, so the columns can be mapped
    // to fields first.
    const QSqlRecord record = query.record();

    beginResetModel();
    m_rows.clear();
    // Loaded rows arrive in query order, so no sort is in effect any more.
    m_sortColumn = -1;

    QList<int> guessed; // fields whose kind this load decides
    // Maps each result column to a field index and adds columns not yet known as new fields. Only
    // fields listed in `guessed` may later turn into date-times, so a field added before load()
    // keeps the kind it was given.
    const QVector<int> fieldOf = m_fields.adoptColumns(record, guessed);
    // Each value is converted as it is read, while it is at hand; a text column whose values turn
    // out to be date-times is converted once more when all are read (its texts are kept as read).
    const int columns = record.count();
    QVector<QVector<QVariant>> read;
    while (query.next()) {
        // Starts from a null for every field, so fields the query does not bring stay null in
        // every row.
        QVector<QVariant> values = m_fields.nullValues();
        for (int c = 0; c < columns; ++c)
            values[fieldOf[c]] = converted(fieldOf[c], query.value(c));
        read.append(std::move(values));
    }
    // Returns the guessed fields whose texts all read as date-times. Their values were converted
    // as text in the first pass and are converted again here, now that the field's kind is
    // DateTime.
    for (const int f : m_fields.recogniseDateTimes(db.dialect(), guessed, read))
        for (QVector<QVariant> &values : read)
            values[f] = converted(f, values[f]);

    // The rows reach RowStore only once every value has its final kind, still inside the reset.
    m_rows.reserve(read.size());
    for (QVector<QVariant> &values : read)
        m_rows.appendLoaded(std::move(values));
    endResetModel();
    // A load may add fields or change their kinds, which the signal reports.
    emit fieldsChanged();
}

void CachedDataSet::clearRows()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

// ---- writing

void CachedDataSet::setUpdateTable(const QString &table, const QStringList &keyFields)
{
    // The names are stored as given and are not checked against the fields here.
    m_target.table = table;
    m_target.keyFields = keyFields;
}

void CachedDataSet::requireUnchanged(const QStringList &fields)
{
    m_target.requiredUnchanged = fields;
}

void CachedDataSet::apply(Database &db)
{
    applyAll(db, {this});
}

void CachedDataSet::applyAll(Database &db, const QList<CachedDataSet *> &dataSets,
                             const std::function<void()> &alsoInTransaction)
{
    // Every dataset is checked before the transaction opens, so a value that does not fit is found
    // before anything is written.
    for (const CachedDataSet *ds : dataSets)
        checkNumbersFit(ds->m_fields, ds->m_rows);
    {
        // An exception from alsoInTransaction or writePending leaves this block before commit()
        // and also skips markSaved() below, so every pending row is kept.
        Transaction transaction(db);
        if (alsoInTransaction)
            alsoInTransaction();
        for (const CachedDataSet *ds : dataSets)
            ds->writePending(db);
        transaction.commit();
    }
    // Rows count as saved only after the commit has returned.
    for (CachedDataSet *ds : dataSets)
        ds->m_rows.markSaved();
}

bool CachedDataSet::hasPendingUpdates() const
{
    return m_rows.hasPending();
}

void CachedDataSet::setTextHandler(int field, TextHandler handler)
{
    // Wraps a handler that ignores the row. An empty handler removes the field's handler.
    if (handler)
        setRowTextHandler(field, [handler = std::move(handler)](int, const QString &text) { return handler(text); });
    else
        setRowTextHandler(field, {});
}

void CachedDataSet::setRowTextHandler(int field, RowTextHandler handler)
{
    if (handler)
        m_textHandlers.insert(field, std::move(handler));
    else
        m_textHandlers.remove(field);
}

void CachedDataSet::cancelUpdates()
{
    beginResetModel();
    // Cancelling can bring deleted rows back and drop inserted ones, so views are reset rather
    // than told of single rows.
    m_rows.cancel();
    endResetModel();
}

// ---- rows

QVariant CachedDataSet::value(int row, int field) const
{
    return valueAt(row, field);
}

QVariant CachedDataSet::value(int row, const QString &name) const
{
    const int f = fieldIndex(name);
    if (f < 0)
        throw std::out_of_range("no field " + name.toStdString());
    return value(row, f);
}

QString CachedDataSet::text(int row, const QString &name) const
{
    return FieldValues::text(value(row, name));
}

Decimal CachedDataSet::decimal(int row, const QString &name) const
{
    return toDecimal(value(row, name));
}

QString CachedDataSet::displayText(int row, int field) const
{
    return FieldValues::displayText(m_fields.at(field), valueAt(row, field));
}

QVariant CachedDataSet::originalValue(int row, const QString &name) const
{
    const int f = fieldIndex(name);
    if (f < 0)
        throw std::out_of_range("no field " + name.toStdString());
    return m_rows.original(row, f);
}

QVariantList CachedDataSet::deletedValues(const QString &name) const
{
    const int f = fieldIndex(name);
    if (f < 0)
        throw std::out_of_range("no field " + name.toStdString());
    QVariantList values;
    // A deleted row keeps its loaded values in `original`, in field order.
    for (const RowStore::Row &row : m_rows.deleted())
        values << row.original.value(f);
    return values;
}

void CachedDataSet::forEachLoadedRow(const std::function<void(const QVector<QVariant> &values)> &visit) const
{
    // Goes over the live rows and then the deleted ones. Transient and inserted rows have no
    // loaded values, so they are skipped.
    for (const QVector<RowStore::Row> *rows : {&m_rows.rows(), &m_rows.deleted()})
        for (const RowStore::Row &row : *rows)
            if (!row.transient && row.state != RowState::Inserted)
                visit(row.original);
}

void CachedDataSet::setValue(int row, int field, const QVariant &value)
{
    // Conversion may throw std::invalid_argument before anything changes. An equal value returns
    // early, so the row's state stays as it was and no signal is sent.
    const QVariant v = converted(field, value);
    if (FieldValues::same(valueAt(row, field), v))
        return;
    // The field's stored flag decides whether RowStore marks the row changed.
    m_rows.setValue(row, field, v, m_fields.at(field).stored);
    emit dataChanged(index(row, field), index(row, field));
}

void CachedDataSet::setValue(int row, const QString &name, const QVariant &value)
{
    const int f = fieldIndex(name);
    if (f < 0)
        throw std::out_of_range("no field " + name.toStdString());
    setValue(row, f, value);
}

int CachedDataSet::appendRow()
{
    return insertRowAt(rowCount());
}

int CachedDataSet::insertRowAt(int row)
{
    // An out-of-range position is clamped: with 3 rows, insertRowAt(99) inserts at 3 and
    // insertRowAt(-5) inserts at 0.
    row = std::clamp(row, 0, rowCount());
    beginInsertRows({}, row, row);
    m_rows.insertNew(row, m_fields.nullValues());
    endInsertRows();
    return row;
}

void CachedDataSet::loadRows(const QList<QVariantList> &rows)
{
    beginResetModel();
    m_rows.clear();
    // As in load(), rows given this way are unsorted.
    m_sortColumn = -1;
    m_rows.reserve(rows.size());
    for (const QVariantList &values : rows)
        m_rows.appendLoaded(convertedRow(values));
    endResetModel();
}

QVector<QVariant> CachedDataSet::convertedRow(const QVariantList &values) const
{
    QVector<QVariant> row = m_fields.nullValues();
    // Values past the last field are ignored. Fields with no value stay null.
    for (int f = 0; f < values.size() && f < fieldCount(); ++f)
        row[f] = converted(f, values[f]);
    return row;
}

int CachedDataSet::appendTransientRow(const QVariantList &values, int position)
{
    // A negative position appends. Any other position is clamped to 0..rowCount().
    const int row = position < 0 ? rowCount() : std::clamp(position, 0, rowCount());
    // Converted before beginInsertRows, so a conversion that throws leaves no insertion begun and
    // never ended.
    const QVector<QVariant> converted = convertedRow(values);
    beginInsertRows({}, row, row);
    m_rows.insertTransient(row, converted);
    endInsertRows();
    return row;
}

void CachedDataSet::setTransientRows(const QList<QVariantList> &rows)
{
    // Compact columns take the fields' kinds. Values past the last field are dropped and missing
    // ones stay null.
    CompactRows compact = compactRows();
    compact.reserve(int(rows.size()));
    for (const QVariantList &values : rows) {
        compact.addRow();
        for (int f = 0; f < values.size() && f < fieldCount(); ++f)
            compact.setValue(f, values[f]);
    }
    setTransientRows(std::move(compact));
}

void CachedDataSet::setTransientRows(CompactRows rows)
{
    beginResetModel();
    m_rows.setCompact(std::move(rows));
    endResetModel();
}

CompactRows CachedDataSet::compactRows() const
{
    QVector<FieldKind> kinds;
    kinds.reserve(fieldCount());
    for (int f = 0; f < fieldCount(); ++f)
        kinds.append(m_fields.at(f).kind);
    return CompactRows(kinds);
}

void CachedDataSet::deleteRow(int row)
{
    beginRemoveRows({}, row, row);
    m_rows.remove(row);
    endRemoveRows();
}

Decimal CachedDataSet::sum(int field) const
{
    Decimal total;
    for (int row = 0; row < rowCount(); ++row)
        total += toDecimal(m_rows.value(row, field));
    return total;
}

// ---- client-side sort

void CachedDataSet::sort(int column, Qt::SortOrder order)
{
    // A column outside the fields is ignored, and the current sort state is kept.
    if (column < 0 || column >= fieldCount())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are captured before the reorder so each one can be moved with its row.
    const QModelIndexList before = persistentIndexList();
    // sorted[i] is the old index of the row that goes to position i. newPosition inverts this:
    // with sorted = {2, 0, 1}, newPosition becomes {1, 2, 0}, so a persistent index on old row 0
    // moves to row 1.
    const QVector<int> sorted = sortedRowOrder(m_rows, column, m_fields.at(column).kind, order);
    QVector<int> newPosition(rowCount());
    for (int i = 0; i < sorted.size(); ++i)
        newPosition[sorted[i]] = i;
    m_rows.reorder(sorted);
    QModelIndexList after;
    for (const QModelIndex &idx : before)
        after << index(newPosition[idx.row()], idx.column());
    changePersistentIndexList(before, after);
    m_sortColumn = column;
    m_sortOrder = order;
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---- QAbstractTableModel

QVariant CachedDataSet::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= fieldCount())
        return {};
    const DataField &f = m_fields.at(index.column());
    // A concealed value never reaches a view, a copy or a print through the model.
    if (f.concealed && role != Qt::TextAlignmentRole)
        return {};
    const QVariant v = valueAt(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        // A Flag field shows its state only through CheckStateRole, so it gives no display text.
        return f.kind == FieldKind::Flag ? QVariant() : QVariant(FieldValues::displayText(f, v));
    case Qt::EditRole:
        if (f.kind == FieldKind::Number)
            return FieldValues::isNull(v) ? QString() : v.value<Decimal>().toString();
        if (f.kind == FieldKind::Integer)
            return FieldValues::isNull(v) ? QVariant() : QVariant(int(v.toLongLong()));
        return v;
    case Qt::CheckStateRole:
        if (f.kind == FieldKind::Flag)
            return isFlagOn(v) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (f.isNumeric())
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (f.kind == FieldKind::Flag)
            return QVariant(Qt::AlignCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool CachedDataSet::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // flags() already refuses edits for read-only datasets and fields, transient rows and Blob
    // fields, so those cells never get here.
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const DataField &f = m_fields.at(index.column());
    try {
        if (role == Qt::CheckStateRole && f.kind == FieldKind::Flag) {
            // A check box edit is stored as the field's flag text for checked or unchecked.
            setValue(index.row(), index.column(), flagText(value.toInt() == Qt::Checked));
            return true;
        }
        if (role != Qt::EditRole)
            return false;
        QVariant entered = value;
        // Only string input goes through the handler. A value of any other type skips it.
        if (const auto handler = m_textHandlers.constFind(index.column());
            handler != m_textHandlers.cend() && value.metaType().id() == QMetaType::QString) {
            const std::optional<QVariant> checked = (*handler)(index.row(), value.toString());
            // An empty result means the handler refused the text and has already told the user
            // why.
            if (!checked)
                return false;
            entered = *checked;
        }
        const QVariant typed = converted(index.column(), entered);
        // The range check runs on the converted value. The message quotes the value as it was
        // entered.
        if (!::fitsField(f, typed)) {
            if (m_messages)
                m_messages->info(outOfRangeMessage(f, value));
            return false;
        }
        setValue(index.row(), index.column(), typed);
        return true;
    } catch (const std::invalid_argument &) {
        return false;
    }
}

Qt::ItemFlags CachedDataSet::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const DataField &f = m_fields.at(index.column());
    // All of these cells stay selectable but cannot be edited.
    if (m_readOnly || f.readOnly || isTransient(index.row()) || f.kind == FieldKind::Blob)
        return result;
    return result | (f.kind == FieldKind::Flag ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

QVariant CachedDataSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Rows are numbered from 1 in the vertical header.
        if (role == Qt::DisplayRole)
            return section + 1;
        return {};
    }
    if (section < 0 || section >= fieldCount())
        return {};
    const DataField &f = m_fields.at(section);
    switch (role) {
    case Qt::DisplayRole:
        return f.caption();
    case Qt::ForegroundRole:
        if (f.editableTitle)
            return editableTitleColor();
        return {};
    case Qt::TextAlignmentRole:
        // Only Number titles are right-aligned. Integer titles are centred, unlike their cells.
        return f.kind == FieldKind::Number ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignCenter);
    default:
        return {};
    }
}
