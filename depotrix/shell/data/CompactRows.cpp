/*
 * Stores many rows by column in compact form. Each column fills only the storage its kind needs:
 * text ids into one shared interned text table for Text and Flag, Decimals with null flags for
 * Number, 64-bit scalars with null flags for Integer and DateTime, and QVariants for Blob. Rows
 * are built by addRow() followed by setters, and each setter writes into the last row added. A
 * setter whose kind does not match the column falls back to setValue(), which converts the value
 * by the column's kind. reorder() and reordered() permute every column by the same order, and
 * reordered() also copies the text table the ids point into.
 */
#include "depotrix/shell/data/CompactRows.h"

#include "depotrix/shell/data/FieldValues.h"

namespace {

// Used to pack a date and time into one scalar: day number times this, plus milliseconds since
// midnight.
constexpr qint64 kMsecsPerDay = 24 * 60 * 60 * 1000;

} // namespace

CompactRows::CompactRows(const QVector<FieldKind> &kinds)
{
    m_columns.resize(kinds.size());
    for (int c = 0; c < kinds.size(); ++c)
        m_columns[c].kind = kinds[c];
}

void CompactRows::reserve(int rows)
{
    // The blocks of the other values need no room ahead.
    for (Column &column : m_columns) {
        switch (column.kind) {
        case FieldKind::Text:
        case FieldKind::Flag:
            break;
        case FieldKind::Number:
        case FieldKind::Integer:
        case FieldKind::DateTime:
            column.nulls.reserve(rows);
            break;
        case FieldKind::Blob:
            column.others.reserve(rows);
            break;
        }
    }
}

void CompactRows::addRow()
{
    for (Column &column : m_columns) {
        switch (column.kind) {
        case FieldKind::Text:
        case FieldKind::Flag:
            // Text id 0 reads back as null, so a new row's text starts null.
            column.texts.push_back(0);
            break;
        case FieldKind::Number:
            column.numbers.push_back(Decimal());
            // A new row's number is null until a setter clears its flag.
            column.nulls.push_back(true);
            break;
        case FieldKind::Integer:
        case FieldKind::DateTime:
            column.scalars.push_back(0);
            column.nulls.push_back(true);
            break;
        case FieldKind::Blob:
            column.others.append(QVariant());
            break;
        }
    }
    ++m_count;
}

// Id 0 means no text was remembered yet for this column, so the hash lookup runs.
quint32 CompactRows::textId(Column &column, const QString &text)
{
    // Rows come sorted: a column often repeats the text of the row before (the warehouse, the
    // document, a blank), and comparing with it costs less than hashing the text.
    if (column.lastTextId != 0 && m_texts.at(column.lastTextId) == text)
        return column.lastTextId;
    return column.lastTextId = internedText(text);
}

quint32 CompactRows::internedText(const QString &text)
{
    // The open-addressed table is kept at most half full, so probes stay short and always reach an
    // empty slot. Its size starts at 64 and doubles, staying a power of two so `& mask` works.
    // With 31 texts in 64 slots, (31+1)*2 = 64 does not grow it; the 32nd text gives 66 > 64 and
    // grows it to 128.
    if ((m_texts.size() + 1) * 2 > qsizetype(m_textSlots.size())) {
        std::vector<TextSlot> grown(std::max<size_t>(64, m_textSlots.size() * 2));
        const size_t mask = grown.size() - 1;
        // Entries are placed again by their stored hash, so no text is hashed twice.
        for (const TextSlot &slot : m_textSlots) {
            if (slot.id == 0)
                continue;
            size_t at = slot.hash & mask;
            while (grown[at].id != 0)
                at = (at + 1) & mask;
            grown[at] = slot;
        }
        m_textSlots = std::move(grown);
    }
    const quint32 hash = quint32(qHash(text));
    const size_t mask = m_textSlots.size() - 1;
    size_t at = hash & mask;
    // Linear probing. The loop ends at the first empty slot (id 0), which exists because the table
    // is never more than half full.
    for (;; at = (at + 1) & mask) {
        const TextSlot &slot = m_textSlots[at];
        if (slot.id == 0)
            break;
        if (slot.hash == hash && m_texts.at(slot.id) == text)
            return slot.id;
    }
    // The new text's id is its index in m_texts.
    const quint32 id = quint32(m_texts.size());
    m_texts.append(text);
    m_textSlots[at] = {hash, id};
    return id;
}

void CompactRows::setText(int column, const QString &text)
{
    Column &c = m_columns[column];
    if (c.kind != FieldKind::Text && c.kind != FieldKind::Flag) {
        setValue(column, text);
        return;
    }
    c.texts.back() = textId(c, text);
}

void CompactRows::setDecimal(int column, const Decimal &value)
{
    Column &c = m_columns[column];
    if (c.kind != FieldKind::Number) {
        setValue(column, QVariant::fromValue(value));
        return;
    }
    c.numbers.back() = value;
    c.nulls.back() = false;
}

void CompactRows::setScalar(Column &column, qint64 value)
{
    column.scalars.back() = value;
    column.nulls.back() = false;
}

void CompactRows::setDateTime(int column, const QDate &date, const QTime &time)
{
    Column &c = m_columns[column];
    if (c.kind != FieldKind::DateTime) {
        setValue(column, QDateTime(date, time));
        return;
    }
    // An invalid date stores null. An invalid time counts as midnight.
    if (!date.isValid()) {
        c.nulls.back() = true;
        return;
    }
    // For example, day 2 at 00:00:01.500 packs to 2 * 86400000 + 1500 = 172801500; value() divides
    // and takes the remainder to get both parts back.
    setScalar(c, date.toJulianDay() * kMsecsPerDay + (time.isValid() ? time.msecsSinceStartOfDay() : 0));
}

void CompactRows::setValue(int column, const QVariant &value)
{
    Column &c = m_columns[column];
    // A DataField with only its kind set, so the conversion depends on the kind alone.
    DataField field;
    field.kind = c.kind;
    const QVariant held = FieldValues::converted(field, value);
    // A null clears whichever storage the column's kind uses.
    if (FieldValues::isNull(held)) {
        if (c.kind == FieldKind::Text || c.kind == FieldKind::Flag)
            c.texts.back() = 0;
        else if (c.kind == FieldKind::Blob)
            c.others.last() = QVariant();
        else
            c.nulls.back() = true;
        return;
    }
    switch (c.kind) {
    case FieldKind::Text:
    case FieldKind::Flag:
        c.texts.back() = textId(c, held.toString());
        break;
    case FieldKind::Number:
        // setDecimal also clears the row's null flag.
        setDecimal(column, held.value<Decimal>());
        break;
    case FieldKind::Integer:
        setScalar(c, held.toLongLong());
        break;
    case FieldKind::DateTime: {
        const QDateTime dateTime = held.toDateTime();
        setDateTime(column, dateTime.date(), dateTime.time());
        break;
    }
    case FieldKind::Blob:
        c.others.last() = held;
        break;
    }
}

void CompactRows::appendRow(const QVariantList &values)
{
    addRow();
    // Values past the last column are ignored. Columns with no value stay null.
    for (int c = 0; c < values.size() && c < columnCount(); ++c)
        setValue(c, values[c]);
}

QVariant CompactRows::value(int row, int column) const
{
    const Column &c = m_columns.at(column);
    switch (c.kind) {
    case FieldKind::Text:
    case FieldKind::Flag: {
        const quint32 id = c.texts[size_t(row)];
        return id == 0 ? QVariant() : QVariant(m_texts.at(id));
    }
    case FieldKind::Blob:
        return c.others.at(row);
    default:
        break;
    }
    // Number, Integer and DateTime read their null flag before their value.
    if (c.nulls[size_t(row)])
        return QVariant();
    if (c.kind == FieldKind::Number)
        return QVariant::fromValue(c.numbers[size_t(row)]);
    const qint64 scalar = c.scalars[size_t(row)];
    if (c.kind == FieldKind::Integer)
        return scalar;
    // The day comes from the quotient and the time from the remainder of the packed milliseconds.
    return QDateTime(QDate::fromJulianDay(scalar / kMsecsPerDay),
                     QTime::fromMSecsSinceStartOfDay(int(scalar % kMsecsPerDay)));
}

template <typename T>
T CompactRows::permuted(const T &values, const QVector<int> &order)
{
    T sorted;
    // The storage a kind does not use stays empty, so it is not indexed.
    if (values.empty())
        return sorted;
    // Reserves only for containers that have reserve().
    if constexpr (requires { sorted.reserve(order.size()); })
        sorted.reserve(order.size());
    for (int i : order)
        sorted.push_back(values[typename T::size_type(i)]);
    return sorted;
}

CompactRows::Column CompactRows::permutedColumn(const Column &column, const QVector<int> &order)
{
    Column permutedOne;
    permutedOne.kind = column.kind;
    // The text table is unchanged by a reorder, so the last id remembered still refers to the same
    // text.
    permutedOne.lastTextId = column.lastTextId;
    permutedOne.texts = permuted(column.texts, order);
    permutedOne.numbers = permuted(column.numbers, order);
    permutedOne.scalars = permuted(column.scalars, order);
    permutedOne.nulls = permuted(column.nulls, order);
    permutedOne.others = permuted(column.others, order);
    return permutedOne;
}

void CompactRows::reorder(const QVector<int> &order)
{
    for (Column &column : m_columns)
        column = permutedColumn(column, order);
    // The row count follows the order, which may hold fewer rows than before.
    m_count = int(order.size());
}

CompactRows CompactRows::reordered(const QVector<int> &order) const
{
    CompactRows rows;
    rows.m_columns.reserve(m_columns.size());
    for (const Column &column : m_columns)
        rows.m_columns.append(permutedColumn(column, order));
    // The ids in the permuted columns index this text table, so both the table and its hash slots
    // are copied with them.
    rows.m_texts = m_texts;
    rows.m_textSlots = m_textSlots;
    rows.m_count = int(order.size());
    return rows;
}
