#pragma once

#include "depotrix/shell/data/RowWriter.h"

#include "common/Decimal.h"

#include <QAbstractTableModel>
#include <QSqlQuery>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

class Database;
class MessageSink;

// What a field holds. Values are kept as: Text/Flag QString ("T"/"F" for Flag), Integer qlonglong,
// Number Decimal, DateTime QDateTime, Blob QByteArray; a null value is an invalid QVariant.
enum class FieldKind { Text, Integer, Number, DateTime, Flag, Blob };

enum class RowState { Unchanged, Inserted, Modified };

// What a form marks a field as. Unscoped, so code that copies it into a plain number still compiles.
enum FieldTag : int {
    NoTag = 0,
    TagNotInLayout = 1,    // no row in the operator's grid layout (a row number, say)
    TagOwnTextCheck = 9,   // the form checks typed numbers itself; no decimal-text check
    TagGoodsCode = 77,     // captioned "<goods word>编码" like SPBM
    TagGoodsBarcode = 88,  // "<goods word>条码" like SPTM
    TagGoodsName = 99,     // "<goods word>名称" like SPMC
};

// One field of a dataset, and at the same time the description of the grid column that shows it.
struct DataField {
    QString name;               // column name in the query; matched without regard to case
    FieldKind kind = FieldKind::Text;
    QString label;              // title; "A|B" gives a two-row title; empty = name
    bool visible = true;
    FieldTag tag = NoTag;
    int size = 0;               // Text: length in characters; Number: decimals
    int precision = 0;          // Number: total digits
    QString displayFormat;      // Number: "0.00" (decimals = zeros after the point); DateTime: a Qt date format
    int displayWidth = 0;       // pixels; 0 = the grid decides
    bool editableTitle = false; // blue title: a column the user is meant to edit
    bool readOnly = false;
    bool stored = true;         // false: shown and edited in memory, never written (lookup, computed)
    bool concealed = false;     // never shown, whatever a layout says (see CachedDataSet::concealField)

    QString caption() const { return label.isEmpty() ? name : label; }
    bool isNumeric() const { return kind == FieldKind::Number || kind == FieldKind::Integer; }
};

// Rows of one query held in memory and edited there, the way every editing form works: rows carry a
// state (unchanged, inserted, modified; deleted rows wait in a list of their own), and apply() writes
// all of it to the update table in one transaction. Rows added with appendTransientRow() are shown
// ("全部", the administrator row) and never written.
//
// It is also the Qt model of the grid: one column per field, in field order. Display texts follow each
// field's display format; Flag fields show a check box.
//
// Typical use:
//     CachedDataSet ds;
//     ds.addField({.name = "RQ", .kind = FieldKind::DateTime});   // SQLite keeps dates as text: say so
//     ds.load(db, "SELECT * FROM GG_TB_GS WHERE CZYBM = ?", {code});
//     ds.setUpdateTable("GG_TB_GS", {"CZYBM", "BBName", "XH"});
//     ds.setValue(0, "DisplayWidth", 80);
//     ds.apply(db);   // throws DbError; on failure every pending change is still there
class CachedDataSet : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CachedDataSet(QObject *parent = nullptr);

    // ---- fields
    // Adds a field; load() keeps the kind and presentation of fields added before it. Returns its index.
    int addField(const DataField &field);
    int fieldCount() const { return int(m_fields.size()); }
    int fieldIndex(const QString &name) const;  // -1 when missing
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    const DataField &field(int index) const { return m_fields.at(index); }
    const DataField &field(const QString &name) const;  // throws std::out_of_range when missing
    // Changes a field's presentation (label, visibility, format, title colour ...); views follow.
    // A concealed field stays concealed and hidden.
    void updateField(int index, const DataField &field);
    // Hides a field for good: no later updateField or layout can show it again (cost columns of an
    // operator without the cost right). Exports and prints skip it as they skip any hidden field.
    void concealField(int index);

    // ---- loading
    // Replaces the rows (and drops pending changes) with the query's result. Columns not yet known
    // become fields; their kind comes from the driver, and on SQLite a text column whose values are
    // all "yyyy-MM-dd HH:mm:ss" becomes DateTime. A field that is a column of a catalogued table and
    // has no layout of its own takes the column's: a text field its width, a number field its
    // precision and scale (neither engine keeps a width for text, so the catalogue is the one source).
    void load(Database &db, const QString &sql, const QVariantList &params = {});
    // Drops every row and pending change; the fields stay.
    void clearRows();

    // ---- writing
    // Where apply() writes, and which fields find a row again (their loaded values are used).
    void setUpdateTable(const QString &table, const QStringList &keyFields);
    // An update also requires these fields to hold their loaded values, changed or not (fields a
    // written value is derived from). Fields the dataset lacks are ignored.
    void requireUnchanged(const QStringList &fields);
    // Writes deletions, then changed columns of modified rows, then inserted rows, in one transaction.
    // Saves are optimistic: an update finds its row by the loaded key and the loaded values of the
    // columns it changes, a delete by every loaded column of the table. A row another operator
    // changed or deleted meanwhile fails the save with RowWriter::staleRowMessage(); DbError is
    // thrown, nothing is written and every pending row is kept.
    void apply(Database &db);
    // Writes several datasets, after `alsoInTransaction` (say, a document header), in one
    // transaction; every dataset keeps its pending rows unless all of it commits. Prefer this to
    // calling apply() inside a Transaction of one's own: there the rows count as written as soon as
    // apply() returns, even if the outer transaction is rolled back later.
    static void applyAll(Database &db, const QList<CachedDataSet *> &dataSets,
                         const std::function<void()> &alsoInTransaction = {});
    bool hasPendingUpdates() const;
    // Typed text for a field goes through its handler first: the handler tells the user why a text is
    // refused and returns nothing, or returns the value to store. Values set by code are not checked.
    using TextHandler = std::function<std::optional<QVariant>(const QString &text)>;
    void setTextHandler(int field, TextHandler handler);
    // The same for rules that depend on the row the text is typed into (a code unique among rows).
    using RowTextHandler = std::function<std::optional<QVariant>(int row, const QString &text)>;
    void setRowTextHandler(int field, RowTextHandler handler);
    // A value entered in the grid must also fit its field: text no longer than its size, a number
    // with no more whole digits than its precision leaves beside its scale, a stored integer within
    // what a database integer holds. A value that does not fit is refused with
    // "[caption]的值[value]超出允许范围！" told through `messages` (silently without one).
    void setMessageSink(MessageSink *messages) { m_messages = messages; }
    // Whether a value of the field's kind passes that check (code that fills rows from outside data).
    bool fitsField(int field, const QVariant &value) const;
    // Returns to the values last loaded or applied.
    void cancelUpdates();
    // Disables editing in the grid (reports, look-ups).
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    // ---- rows
    int rowCount() const { return int(m_rows.size()); }
    QVariant value(int row, int field) const;
    QVariant value(int row, const QString &name) const;
    // The held value itself, not a copy, for walks that read many rows (valid until the rows change).
    const QVariant &valueAt(int row, int field) const { return m_rows.at(row).values.at(field); }
    QString text(int row, const QString &name) const;       // null gives ""
    // The value as last loaded or applied (a write of one's own names the row by it).
    QVariant originalValue(int row, const QString &name) const;
    Decimal decimal(int row, const QString &name) const;    // null gives 0
    // The text the grid shows.
    QString displayText(int row, int field) const;
    // Converts to the field's kind (a text "1.5" into a Decimal ...); throws std::invalid_argument
    // for a text that is no number/date of that kind. A change of a field that is not stored leaves
    // the row's state alone.
    void setValue(int row, int field, const QVariant &value);
    void setValue(int row, const QString &name, const QVariant &value);
    int appendRow();                                  // an Inserted row of nulls; returns its index
    int insertRowAt(int row);                         // the same, placed before `row`
    int appendTransientRow(const QVariantList &values, int position = -1);  // never written
    // Replaces every row by transient ones in one reset; a row whose values already have their fields'
    // kinds is shared rather than copied, as a report shows tens of thousands.
    void setTransientRows(const QList<QVariantList> &rows);
    void deleteRow(int row);
    RowState rowState(int row) const { return m_rows.at(row).state; }
    bool isTransient(int row) const { return m_rows.at(row).transient; }
    // Sum of a numeric field over the rows shown.
    Decimal sum(int field) const;

    // ---- client-side sort (stable; nulls first when ascending)
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // ---- QAbstractTableModel
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : rowCount(); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : fieldCount(); }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The colour of an editable column's title.
    static QColor editableTitleColor();

signals:
    // Labels, visibility, widths or formats changed.
    void fieldsChanged();

private:
    struct Row {
        QVector<QVariant> values;
        QVector<QVariant> original;  // as loaded or last applied
        RowState state = RowState::Unchanged;
        bool transient = false;
    };

    QVariant normalized(int field, const QVariant &value) const;
    bool isNormalized(const QVariantList &values) const;  // normalized() would give every value back
    void adoptColumnLayout(int field, const QString &table);
    void writePending(Database &db) const;
    void markApplied();
    QVector<QVariant> nullValues() const;
    void writeRow(RowWriter &writer, const Row &row, bool insert) const;
    // The key, the required fields and `fields`, with the row's loaded values.
    QList<RowWriter::Held> heldValues(const Row &row, const QList<int> &fields) const;
    QList<int> tableFields() const;

    QVector<DataField> m_fields;
    QHash<int, RowTextHandler> m_textHandlers;
    MessageSink *m_messages = nullptr;
    QVector<Row> m_rows;
    QVector<Row> m_deleted;
    QString m_table;
    QStringList m_keyFields;
    QStringList m_requiredUnchanged;
    bool m_readOnly = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// Shared helpers for formatted numbers: "0.000" has 3 decimals; a format without a point none;
// an empty format shows the exact value.
int decimalsOfFormat(const QString &format);
QString formatDecimal(const Decimal &value, const QString &format);
