#pragma once

#include "depotrix/shell/data/DataField.h"

#include "common/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVector>

#include <deque>
#include <vector>

// Rows that are shown and never edited (a report's, a long list's), held column by column: a text
// once however many rows repeat it (codes, names, warehouses), numbers, date-times and integers as
// plain arrays of their kind. A few hundred thousand report rows then take a few dozen bytes each,
// where a QVariant per value took over a kilobyte.
//
// Values are set on the last row added; value() gives each back as a dataset's field of that kind
// holds it (see FieldKind), a null as an invalid QVariant.
class CompactRows {
public:
    CompactRows() = default;
    explicit CompactRows(const QVector<FieldKind> &kinds);

    int count() const { return m_count; }
    int columnCount() const { return int(m_columns.size()); }
    void reserve(int rows);

    // Starts a row whose values are null until set.
    void addRow();
    void setText(int column, const QString &text);
    void setDecimal(int column, const Decimal &value);
    void setDateTime(int column, const QDate &date, const QTime &time = QTime(0, 0));
    // Any value: one of another kind is converted as a field of the column's kind would convert it.
    void setValue(int column, const QVariant &value);
    // A whole row, its values in column order (fewer values leave the rest null).
    void appendRow(const QVariantList &values);

    QVariant value(int row, int column) const;
    // Keeps the rows `order` names, in its order (the first row, then the next ...); others go.
    void reorder(const QVector<int> &order);
    // The rows `order` names, in its order, as new rows; these stay as they are (a copy that is then
    // reordered would first copy every row it drops).
    CompactRows reordered(const QVector<int> &order) const;

private:
    // Values in blocks (std::deque) rather than one array: the row count is known only after the
    // last row is read, and growing an array copies it and touches fresh memory again and again,
    // which cost a big report a fifth of its time.
    struct Column {
        FieldKind kind = FieldKind::Text;
        std::deque<quint32> texts;   // Text, Flag: position in m_texts, 0 for null
        std::deque<Decimal> numbers; // Number
        std::deque<qint64> scalars;  // Integer: the value; DateTime: milliseconds from the start of day 0
        std::vector<bool> nulls;     // Number, Integer, DateTime
        QVector<QVariant> others;    // Blob
        quint32 lastTextId = 0;      // Text, Flag: the text set last, 0 before the first
    };

    // Where each distinct text is kept: open addressing over (hash, position) pairs. Comparing the
    // stored hash first spares a string comparison on nearly every probe that misses, and the pairs
    // sit in one small array, so a lookup touches a line or two of memory where a QHash touched four.
    struct TextSlot {
        quint32 hash = 0;
        quint32 id = 0; // 0: free
    };

    quint32 textId(Column &column, const QString &text);
    quint32 internedText(const QString &text);
    void setScalar(Column &column, qint64 value);
    template <typename T>
    static T permuted(const T &values, const QVector<int> &order);
    static Column permutedColumn(const Column &column, const QVector<int> &order);

    QVector<Column> m_columns;
    QVector<QString> m_texts{QString()}; // position 0 stands for null
    std::vector<TextSlot> m_textSlots;   // a power of two long, at most half full
    int m_count = 0;
};
