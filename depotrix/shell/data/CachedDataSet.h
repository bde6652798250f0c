#pragma once

#include "depotrix/shell/data/DataField.h"
#include "depotrix/shell/data/FieldInputCheck.h"
#include "depotrix/shell/data/FieldSchema.h"
#include "depotrix/shell/data/FieldValues.h"
#include "depotrix/shell/data/RowChanges.h"
#include "depotrix/shell/data/RowStore.h"
#include "depotrix/shell/data/RowWriter.h"

#include "common/Decimal.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

class Database;
class MessageSink;

// Rows of one query held in memory and edited there, the way every editing form works: rows carry a
// state (unchanged, inserted, modified; deleted rows wait in a list of their own), and apply() writes
// all of it to the update table in one transaction. Rows added with appendTransientRow() are shown
// ("全部", the administrator row) and never written.
//
// It is also the Qt model of the grid: one column per field, in field order. Display texts follow each
// field's display format; Flag fields show a check box.
//
// The model is the front of pieces that each do one job: FieldSchema (the fields, and those a query
// brings), RowStore (the rows and their states), FieldValues (converting and showing values),
// fitsField (what a typed value must fit), sortedRowOrder (the client-side sort) and writeRowChanges
// (the save, through RowWriter).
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
    int fieldCount() const { return m_fields.count(); }
    int fieldIndex(const QString &name) const { return m_fields.indexOf(name); } // -1 when missing
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    const DataField &field(int index) const { return m_fields.at(index); }
    const DataField &field(const QString &name) const; // throws std::out_of_range when missing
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
    // The same with rows the program knows rather than reads (one list of values a row, in field
    // order): they can be edited as loaded rows can.
    void loadRows(const QList<QVariantList> &rows);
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
    bool fitsField(int field, const QVariant &value) const { return ::fitsField(m_fields.at(field), value); }
    // Returns to the values last loaded or applied.
    void cancelUpdates();
    // Disables editing in the grid (reports, look-ups).
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    // ---- rows
    int rowCount() const { return m_rows.count(); }
    QVariant value(int row, int field) const;
    QVariant value(int row, const QString &name) const;
    QVariant valueAt(int row, int field) const { return m_rows.value(row, field); }
    QString text(int row, const QString &name) const; // null gives ""
    // The value as last loaded or applied (a write of one's own names the row by it).
    QVariant originalValue(int row, const QString &name) const;
    // Calls `visit` with the values of each row as last loaded or applied, one value per field: the
    // rows deleted since too, not those inserted since nor transient ones; in no particular order.
    void forEachLoadedRow(const std::function<void(const QVector<QVariant> &values)> &visit) const;
    // The values of `name` the rows deleted since then were loaded with, what their delete finds them by.
    QVariantList deletedValues(const QString &name) const;
    Decimal decimal(int row, const QString &name) const; // null gives 0
    // The text the grid shows.
    QString displayText(int row, int field) const;
    // Converts to the field's kind (a text "1.5" into a Decimal ...); throws std::invalid_argument
    // for a text that is no number/date of that kind. A change of a field that is not stored leaves
    // the row's state alone.
    void setValue(int row, int field, const QVariant &value);
    void setValue(int row, const QString &name, const QVariant &value);
    int appendRow();          // an Inserted row of nulls; returns its index
    int insertRowAt(int row); // the same, placed before `row`
    int appendTransientRow(const QVariantList &values, int position = -1); // never written
    // Replaces every row by transient ones in one reset, held compactly (see CompactRows) until one is
    // edited: a report shows hundreds of thousands.
    void setTransientRows(const QList<QVariantList> &rows);
    void setTransientRows(CompactRows rows);
    // Empty compact rows with a column for each field, to be filled and shown by setTransientRows().
    CompactRows compactRows() const;
    void deleteRow(int row);
    RowState rowState(int row) const { return m_rows.state(row); }
    bool isTransient(int row) const { return m_rows.isTransient(row); }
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
    QVariant converted(int field, const QVariant &value) const
    {
        return FieldValues::converted(m_fields.at(field), value);
    }
    QVector<QVariant> convertedRow(const QVariantList &values) const;
    void writePending(Database &db) const { writeRowChanges(db, m_fields, m_rows, m_target); }

    FieldSchema m_fields;
    RowStore m_rows;
    SaveTarget m_target;
    QHash<int, RowTextHandler> m_textHandlers;
    MessageSink *m_messages = nullptr;
    bool m_readOnly = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
