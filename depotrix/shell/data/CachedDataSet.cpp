#include "depotrix/shell/data/CachedDataSet.h"

#include "depotrix/shell/catalogue/TableCatalogue.h"

#include "common/Database.h"
#include "common/DbError.h"
#include "common/MessageSink.h"
#include "common/SqlValues.h"
#include "common/StoredFlag.h"

#include <QColor>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>
#include <limits>
#include <stdexcept>

int decimalsOfFormat(const QString &format)
{
    const qsizetype point = format.indexOf(u'.');
    if (point < 0)
        return 0;
    int count = 0;
    for (qsizetype i = point + 1; i < format.size() && (format[i] == u'0' || format[i] == u'#'); ++i)
        ++count;
    return qMin(count, Decimal::kScaleDigits);
}

QString formatDecimal(const Decimal &value, const QString &format)
{
    if (format.isEmpty())
        return value.toString();
    return value.toString(decimalsOfFormat(format));
}

namespace {

bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool nullA = !a.isValid() || a.isNull();
    const bool nullB = !b.isValid() || b.isNull();
    if (nullA || nullB)
        return nullA == nullB;
    if (a.metaType() == QMetaType::fromType<Decimal>() && b.metaType() == QMetaType::fromType<Decimal>())
        return a.value<Decimal>() == b.value<Decimal>();
    return a == b;
}

bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// Orders two values of one field; nulls come first.
int compareValues(const QVariant &a, const QVariant &b, FieldKind kind)
{
    const bool nullA = isNullValue(a), nullB = isNullValue(b);
    if (nullA || nullB)
        return nullA == nullB ? 0 : (nullA ? -1 : 1);
    switch (kind) {
    case FieldKind::Number: {
        const Decimal x = a.value<Decimal>(), y = b.value<Decimal>();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case FieldKind::Integer: {
        const qlonglong x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case FieldKind::DateTime: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    default:
        // Codes compare as the databases order them: by the lower-cased text.
        return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    }
}

FieldKind kindOfDriverType(const QMetaType &type)
{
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

} // namespace

CachedDataSet::CachedDataSet(QObject *parent) : QAbstractTableModel(parent) {}

QColor CachedDataSet::editableTitleColor()
{
    return QColor(Qt::blue);
}

int CachedDataSet::addField(const DataField &field)
{
    if (field.name.isEmpty() || hasField(field.name))
        throw std::invalid_argument("field name empty or already present: " + field.name.toStdString());
    const int index = fieldCount();
    beginInsertColumns({}, index, index);
    m_fields.append(field);
    for (Row &row : m_rows) {
        row.values.append(QVariant());
        row.original.append(QVariant());
    }
    for (Row &row : m_deleted) {
        row.values.append(QVariant());
        row.original.append(QVariant());
    }
    endInsertColumns();
    return index;
}

int CachedDataSet::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const DataField &CachedDataSet::field(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw std::out_of_range("no field " + name.toStdString());
    return m_fields[index];
}

void CachedDataSet::updateField(int index, const DataField &field)
{
    const bool concealed = m_fields[index].concealed;
    m_fields[index] = field;
    if (concealed || field.concealed) {
        m_fields[index].concealed = true;
        m_fields[index].visible = false;
    }
    emit headerDataChanged(Qt::Horizontal, index, index);
    // Only how the values look may change, never the values: listeners that follow edits can tell.
    if (!m_rows.isEmpty())
        emit dataChanged(this->index(0, index), this->index(rowCount() - 1, index),
                         {Qt::DisplayRole, Qt::TextAlignmentRole});
    emit fieldsChanged();
}

void CachedDataSet::concealField(int index)
{
    DataField f = m_fields[index];
    f.concealed = true;
    updateField(index, f);
}

QVector<QVariant> CachedDataSet::nullValues() const
{
    return QVector<QVariant>(fieldCount());
}

void CachedDataSet::load(Database &db, const QString &sql, const QVariantList &params)
{
    QSqlQuery query = db.exec(sql, params);
    const QSqlRecord record = query.record();

    beginResetModel();
    m_rows.clear();
    m_deleted.clear();
    m_sortColumn = -1;

    QVector<int> columnOf(record.count());
    QVector<int> guessed;  // fields whose kind this load decides
    for (int c = 0; c < record.count(); ++c) {
        const QString name = record.fieldName(c);
        int index = fieldIndex(name);
        if (index < 0) {
            DataField f;
            f.name = name;
            f.kind = kindOfDriverType(record.field(c).metaType());
            m_fields.append(f);
            index = int(m_fields.size()) - 1;
            guessed.append(index);
        }
        adoptColumnLayout(index, record.field(c).tableName());
        columnOf[c] = index;
    }

    QVector<QVector<QVariant>> raw;
    while (query.next()) {
        QVector<QVariant> values = nullValues();
        for (int c = 0; c < record.count(); ++c)
            values[columnOf[c]] = query.value(c);
        raw.append(values);
    }

    if (db.engine() == Engine::SQLite) {
        static const QRegularExpression dateTimeText(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
        for (int index : guessed) {
            if (m_fields[index].kind != FieldKind::Text)
                continue;
            bool any = false, all = true;
            for (const auto &values : raw) {
                if (isNullValue(values[index]))
                    continue;
                any = true;
                if (!dateTimeText.match(values[index].toString()).hasMatch()) {
                    all = false;
                    break;
                }
            }
            if (any && all)
                m_fields[index].kind = FieldKind::DateTime;
        }
    }

    for (auto &values : raw) {
        for (int f = 0; f < values.size(); ++f)
            values[f] = normalized(f, values[f]);
        Row row;
        row.values = values;
        row.original = values;
        m_rows.append(row);
    }
    endResetModel();
    emit fieldsChanged();
}

void CachedDataSet::adoptColumnLayout(int field, const QString &table)
{
    if (table.isEmpty())
        return;
    DataField &f = m_fields[field];
    const CatalogueTable *known = TableCatalogue::shipped().table(table);
    const CatalogueColumn *column = known ? known->column(f.name) : nullptr;
    if (!column)
        return;
    if (f.kind == FieldKind::Text && f.size == 0 && column->type == u"varchar") {
        f.size = column->width;
    } else if (f.kind == FieldKind::Number && f.precision == 0 && column->type == u"numeric") {
        f.precision = column->width;
        f.size = column->decimals;
    }
}

void CachedDataSet::clearRows()
{
    beginResetModel();
    m_rows.clear();
    m_deleted.clear();
    endResetModel();
}

void CachedDataSet::setUpdateTable(const QString &table, const QStringList &keyFields)
{
    m_table = table;
    m_keyFields = keyFields;
}

QVariant CachedDataSet::normalized(int field, const QVariant &value) const
{
    if (isNullValue(value))
        return QVariant();
    const DataField &f = m_fields[field];
    switch (f.kind) {
    case FieldKind::Text:
        return value.toString();
    case FieldKind::Flag: {
        if (value.metaType().id() == QMetaType::Bool)
            return flagText(value.toBool());
        return value.toString();
    }
    case FieldKind::Integer: {
        if (value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty())
            return QVariant();
        bool ok = false;
        const qlonglong n = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
        if (value.metaType() == QMetaType::fromType<Decimal>())
            return qlonglong(value.value<Decimal>().rounded(0).truncated());
        if (value.canConvert<qlonglong>() && value.metaType().id() != QMetaType::QString)
            return value.toLongLong();
        const auto d = Decimal::parse(value.toString());
        if (!d)
            throw std::invalid_argument("不是有效的整数：" + value.toString().toStdString());
        return qlonglong(d->rounded(0).truncated());
    }
    case FieldKind::Number: {
        if (value.metaType() == QMetaType::fromType<Decimal>())
            return value;
        if (value.metaType().id() == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            if (t.isEmpty())
                return QVariant();
            const auto d = Decimal::parse(t);
            if (!d)
                throw std::invalid_argument("不是有效的数值：" + t.toStdString());
            return QVariant::fromValue(*d);
        }
        return QVariant::fromValue(toDecimal(value));
    }
    case FieldKind::DateTime: {
        if (value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty())
            return QVariant();
        const QDateTime dt = toDateTime(value);
        if (!dt.isValid())
            throw std::invalid_argument("不是有效的日期：" + value.toString().toStdString());
        return dt;
    }
    case FieldKind::Blob:
        return value.toByteArray();
    }
    return value;
}

QVariant CachedDataSet::value(int row, int field) const
{
    return m_rows.at(row).values.at(field);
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
    const QVariant v = value(row, name);
    if (isNullValue(v))
        return {};
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    if (v.metaType().id() == QMetaType::QDateTime)
        return dateTimeText(v.toDateTime());
    return v.toString();
}

Decimal CachedDataSet::decimal(int row, const QString &name) const
{
    return toDecimal(value(row, name));
}

QString CachedDataSet::displayText(int row, int field) const
{
    const QVariant v = value(row, field);
    if (isNullValue(v))
        return {};
    const DataField &f = m_fields[field];
    switch (f.kind) {
    case FieldKind::Number:
        return formatDecimal(v.value<Decimal>(), f.displayFormat);
    case FieldKind::DateTime: {
        const QDateTime dt = v.toDateTime();
        if (!f.displayFormat.isEmpty())
            return dt.toString(f.displayFormat);
        return dt.time() == QTime(0, 0) ? dateText(dt.date()) : dateTimeText(dt);
    }
    case FieldKind::Blob:
        return QStringLiteral("(BLOB)");
    default:
        return v.toString();
    }
}

QVariant CachedDataSet::originalValue(int row, const QString &name) const
{
    const int f = fieldIndex(name);
    if (f < 0)
        throw std::out_of_range("no field " + name.toStdString());
    return m_rows.at(row).original.at(f);
}

void CachedDataSet::setValue(int row, int field, const QVariant &value)
{
    Row &r = m_rows[row];
    const QVariant v = normalized(field, value);
    if (sameValue(r.values[field], v))
        return;
    r.values[field] = v;
    if (r.state == RowState::Unchanged && !r.transient && m_fields[field].stored)
        r.state = RowState::Modified;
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
    row = std::clamp(row, 0, rowCount());
    beginInsertRows({}, row, row);
    Row r;
    r.values = nullValues();
    r.original = nullValues();
    r.state = RowState::Inserted;
    m_rows.insert(row, r);
    endInsertRows();
    return row;
}

int CachedDataSet::appendTransientRow(const QVariantList &values, int position)
{
    const int row = position < 0 ? rowCount() : std::clamp(position, 0, rowCount());
    Row r;
    r.values = nullValues();
    for (int f = 0; f < values.size() && f < fieldCount(); ++f)
        r.values[f] = normalized(f, values[f]);
    r.original = r.values;
    r.transient = true;
    beginInsertRows({}, row, row);
    m_rows.insert(row, r);
    endInsertRows();
    return row;
}

void CachedDataSet::setTransientRows(const QList<QVariantList> &rows)
{
    beginResetModel();
    m_rows.clear();
    m_deleted.clear();
    m_rows.reserve(rows.size());
    for (const QVariantList &values : rows) {
        Row r;
        if (isNormalized(values)) {
            r.values = values;
        } else {
            r.values = nullValues();
            for (int f = 0; f < values.size() && f < fieldCount(); ++f)
                r.values[f] = normalized(f, values[f]);
        }
        r.original = r.values;
        r.transient = true;
        m_rows.append(std::move(r));
    }
    endResetModel();
}

bool CachedDataSet::isNormalized(const QVariantList &values) const
{
    if (values.size() != fieldCount())
        return false;
    for (int f = 0; f < fieldCount(); ++f) {
        const QVariant &value = values[f];
        if (!value.isValid())
            continue;
        QMetaType own;
        switch (m_fields[f].kind) {
        case FieldKind::Text:
        case FieldKind::Flag:
            own = QMetaType::fromType<QString>();
            break;
        case FieldKind::Integer:
            own = QMetaType::fromType<qlonglong>();
            break;
        case FieldKind::Number:
            own = QMetaType::fromType<Decimal>();
            break;
        case FieldKind::Blob:
            own = QMetaType::fromType<QByteArray>();
            break;
        case FieldKind::DateTime:
            return false;
        }
        if (value.metaType() != own || value.isNull())
            return false;
    }
    return true;
}

void CachedDataSet::deleteRow(int row)
{
    beginRemoveRows({}, row, row);
    Row r = m_rows.takeAt(row);
    if (!r.transient && r.state != RowState::Inserted)
        m_deleted.append(r);
    endRemoveRows();
}

bool CachedDataSet::hasPendingUpdates() const
{
    if (!m_deleted.isEmpty())
        return true;
    return std::any_of(m_rows.begin(), m_rows.end(),
                       [](const Row &r) { return !r.transient && r.state != RowState::Unchanged; });
}

void CachedDataSet::cancelUpdates()
{
    beginResetModel();
    QVector<Row> kept;
    for (Row &r : m_rows) {
        if (r.state == RowState::Inserted)
            continue;
        r.values = r.original;
        r.state = RowState::Unchanged;
        kept.append(r);
    }
    for (Row &r : m_deleted) {
        r.values = r.original;
        r.state = RowState::Unchanged;
        kept.append(r);
    }
    m_deleted.clear();
    m_rows = kept;
    endResetModel();
}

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

} // namespace

void CachedDataSet::requireUnchanged(const QStringList &fields)
{
    m_requiredUnchanged = fields;
}

QList<RowWriter::Held> CachedDataSet::heldValues(const Row &row, const QList<int> &fields) const
{
    QList<RowWriter::Held> held;
    QList<int> named;
    const auto hold = [&](int f, bool key) {
        if (named.contains(f))
            return;
        named << f;
        held.append({m_fields[f].name, columnKindOf(m_fields[f].kind), row.original[f], key});
    };
    for (const QString &key : m_keyFields) {
        const int f = fieldIndex(key);
        if (f < 0)
            throw DbError(QStringLiteral("数据集没有主键字段：%1").arg(key));
        hold(f, true);
    }
    for (const QString &name : m_requiredUnchanged) {
        if (const int f = fieldIndex(name); f >= 0)
            hold(f, false);
    }
    for (int f : fields)
        hold(f, false);
    return held;
}

QList<int> CachedDataSet::tableFields() const
{
    // Only fields the catalogue knows as the table's columns: a query may add joined or computed ones.
    QList<int> fields;
    const CatalogueTable *table = TableCatalogue::shipped().table(m_table);
    for (int f = 0; table && f < fieldCount(); ++f)
        if (m_fields[f].stored && table->column(m_fields[f].name))
            fields << f;
    return fields;
}

void CachedDataSet::writeRow(RowWriter &writer, const Row &row, bool insert) const
{
    QStringList columns;
    QVariantList values;
    QList<int> changed;
    for (int f = 0; f < fieldCount(); ++f) {
        if (!m_fields[f].stored)
            continue;
        if (insert ? isNullValue(row.values[f]) : sameValue(row.values[f], row.original[f]))
            continue;
        columns << m_fields[f].name;
        values << toBindValue(row.values[f]);
        changed << f;
    }
    if (columns.isEmpty())
        return;
    if (insert)
        writer.insert(columns, values);
    else
        writer.update(columns, values, heldValues(row, changed));
}

void CachedDataSet::writePending(Database &db) const
{
    if (!hasPendingUpdates())
        return;
    if (m_table.isEmpty())
        throw DbError(QStringLiteral("数据集没有指定要保存的表"));
    RowWriter writer(db, m_table);
    if (!m_deleted.isEmpty()) {
        // A row is deleted only as it was read: one another operator changed meanwhile stays.
        const QList<int> columns = tableFields();
        for (const Row &row : m_deleted)
            writer.remove(heldValues(row, columns));
    }
    for (const Row &row : m_rows)
        if (!row.transient && row.state == RowState::Modified)
            writeRow(writer, row, false);
    for (const Row &row : m_rows)
        if (!row.transient && row.state == RowState::Inserted)
            writeRow(writer, row, true);
}

void CachedDataSet::markApplied()
{
    m_deleted.clear();
    for (Row &row : m_rows) {
        if (row.transient)
            continue;
        row.original = row.values;
        row.state = RowState::Unchanged;
    }
}

void CachedDataSet::apply(Database &db)
{
    applyAll(db, {this});
}

void CachedDataSet::applyAll(Database &db, const QList<CachedDataSet *> &dataSets,
                             const std::function<void()> &alsoInTransaction)
{
    {
        Transaction transaction(db);
        if (alsoInTransaction)
            alsoInTransaction();
        for (const CachedDataSet *ds : dataSets)
            ds->writePending(db);
        transaction.commit();
    }
    for (CachedDataSet *ds : dataSets)
        ds->markApplied();
}

Decimal CachedDataSet::sum(int field) const
{
    Decimal total;
    for (const Row &row : m_rows)
        total += toDecimal(row.values[field]);
    return total;
}

void CachedDataSet::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= fieldCount())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // Remember which row each persistent index pointed at, by identity of its position.
    QVector<int> order_(rowCount());
    for (int i = 0; i < order_.size(); ++i)
        order_[i] = i;
    const FieldKind kind = m_fields[column].kind;
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        const int c = compareValues(m_rows[a].values[column], m_rows[b].values[column], kind);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    QVector<Row> sorted;
    sorted.reserve(m_rows.size());
    QVector<int> newPosition(rowCount());
    for (int i = 0; i < order_.size(); ++i) {
        sorted.append(m_rows[order_[i]]);
        newPosition[order_[i]] = i;
    }
    m_rows = sorted;
    QModelIndexList after;
    for (const QModelIndex &idx : before)
        after << index(newPosition[idx.row()], idx.column());
    changePersistentIndexList(before, after);
    m_sortColumn = column;
    m_sortOrder = order;
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QVariant CachedDataSet::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= fieldCount())
        return {};
    const DataField &f = m_fields[index.column()];
    // A concealed value never reaches a view, a copy or a print through the model.
    if (f.concealed && role != Qt::TextAlignmentRole)
        return {};
    const QVariant v = value(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return f.kind == FieldKind::Flag ? QVariant() : QVariant(displayText(index.row(), index.column()));
    case Qt::EditRole:
        if (f.kind == FieldKind::Number)
            return isNullValue(v) ? QString() : v.value<Decimal>().toString();
        if (f.kind == FieldKind::Integer)
            return isNullValue(v) ? QVariant() : QVariant(int(v.toLongLong()));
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

void CachedDataSet::setTextHandler(int field, TextHandler handler)
{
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

bool CachedDataSet::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const DataField &f = m_fields[index.column()];
    try {
        if (role == Qt::CheckStateRole && f.kind == FieldKind::Flag) {
            const bool on = value.toInt() == Qt::Checked;
            setValue(index.row(), index.column(), flagText(on));
            return true;
        }
        if (role != Qt::EditRole)
            return false;
        QVariant entered = value;
        if (const auto handler = m_textHandlers.constFind(index.column());
            handler != m_textHandlers.cend() && value.metaType().id() == QMetaType::QString) {
            const std::optional<QVariant> checked = (*handler)(index.row(), value.toString());
            if (!checked)
                return false;
            entered = *checked;
        }
        const QVariant converted = normalized(index.column(), entered);
        if (!fitsField(index.column(), converted)) {
            if (m_messages) {
                const QString typed = value.metaType() == QMetaType::fromType<Decimal>() ? value.value<Decimal>().toString()
                                                                                         : value.toString();
                m_messages->info(QStringLiteral("[%1]的值[%2]超出允许范围！").arg(f.caption(), typed));
            }
            return false;
        }
        setValue(index.row(), index.column(), converted);
        return true;
    } catch (const std::invalid_argument &) {
        return false;
    }
}

bool CachedDataSet::fitsField(int field, const QVariant &value) const
{
    if (isNullValue(value))
        return true;
    const DataField &f = m_fields[field];
    switch (f.kind) {
    case FieldKind::Text:
        // Counted in characters, as the databases count them.
        return f.size <= 0 || value.toString().toUcs4().size() <= f.size;
    case FieldKind::Number: {
        if (f.precision <= 0)
            return true;
        const QString whole = value.value<Decimal>().abs().truncatedTo(0).toString();
        const int wholeDigits = whole == u"0" ? 0 : int(whole.size());
        return wholeDigits <= f.precision - f.size;
    }
    case FieldKind::Integer: {
        // Integer columns are 32 bits on PostgreSQL; SQLite would take more, so both refuse alike.
        const qlonglong n = value.toLongLong();
        return !f.stored || (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max());
    }
    default:
        return true;
    }
}

Qt::ItemFlags CachedDataSet::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const DataField &f = m_fields[index.column()];
    if (m_readOnly || f.readOnly || m_rows.at(index.row()).transient || f.kind == FieldKind::Blob)
        return result;
    return result | (f.kind == FieldKind::Flag ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

QVariant CachedDataSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return section + 1;
        return {};
    }
    if (section < 0 || section >= fieldCount())
        return {};
    const DataField &f = m_fields[section];
    switch (role) {
    case Qt::DisplayRole:
        return f.caption();
    case Qt::ForegroundRole:
        if (f.editableTitle)
            return editableTitleColor();
        return {};
    case Qt::TextAlignmentRole:
        return f.kind == FieldKind::Number ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignCenter);
    default:
        return {};
    }
}
