#pragma once

#include "depotrix/shell/data/DataField.h"

#include <QList>
#include <QVariant>
#include <QVector>

class QSqlRecord;
class SqlDialect;

// The fields of a dataset in their order, found by name without regard to case, and the fields a
// query result brings along: a column no field names yet becomes a field whose kind comes from the
// driver, and a field that is a column of a catalogued table and has no layout of its own takes the
// column's (a text field its width, a number field its precision and scale; neither engine keeps a
// width for text, so the catalogue is the one source).
class FieldSchema {
public:
    int count() const { return int(m_fields.size()); }
    int indexOf(const QString &name) const; // -1 when missing
    const DataField &at(int index) const { return m_fields.at(index); }
    DataField &operator[](int index) { return m_fields[index]; }
    // Throws std::invalid_argument for an empty name or one already present.
    int append(const DataField &field);
    // A row of nulls, one per field.
    QVector<QVariant> nullValues() const { return QVector<QVariant>(count()); }

    // The field of each column of `record`, adding fields as described above; `added` receives the
    // fields added.
    QVector<int> adoptColumns(const QSqlRecord &record, QList<int> &added);
    // Where the engine hands date-times over as text, a text field just added whose values in `rows`
    // are all "yyyy-MM-dd HH:mm:ss" (and not all null) becomes DateTime. Returns the fields it changed.
    QList<int> recogniseDateTimes(const SqlDialect &dialect, const QList<int> &added,
                                  const QVector<QVector<QVariant>> &rows);

private:
    void adoptCatalogueLayout(int field, const QString &table);

    QVector<DataField> m_fields;
};
