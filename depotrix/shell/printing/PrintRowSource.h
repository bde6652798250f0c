#pragma once

#include <QAbstractItemModel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// The rows a print reads: a document's header (one row) or its lines, a list, a report. Field names
// ignore letter case, as the database columns they come from do. The current row is the one that
// variables such as the line's goods refer to.
class PrintRowSource {
public:
    virtual ~PrintRowSource() = default;

    virtual int rowCount() const = 0;
    virtual bool hasField(const QString &field) const = 0;
    // Invalid when the row or the field does not exist.
    virtual QVariant value(int row, const QString &field) const = 0;

    int currentRow() const { return m_current; }
    void setCurrentRow(int row) { m_current = row; }
    QVariant currentValue(const QString &field) const { return value(m_current, field); }

private:
    int m_current = 0;
};

// Rows held in memory: for a document header, for tests, and for callers that gather their rows
// themselves.
class MemoryRowSource : public PrintRowSource {
public:
    explicit MemoryRowSource(QStringList fields, QList<QVariantList> rows = {});

    void appendRow(QVariantList row) { m_rows.append(std::move(row)); }

    int rowCount() const override { return int(m_rows.size()); }
    bool hasField(const QString &field) const override { return indexOf(field) >= 0; }
    QVariant value(int row, const QString &field) const override;

private:
    int indexOf(const QString &field) const;

    QStringList m_fields;
    QList<QVariantList> m_rows;
};

// The rows of an item model (a grid's model). A column's field name is its horizontal header data
// under `fieldRole`; values are read under `valueRole` (the edit role gives raw values, the display
// role the texts the grid shows).
class ModelRowSource : public PrintRowSource {
public:
    explicit ModelRowSource(const QAbstractItemModel &model, int valueRole = Qt::EditRole,
                            int fieldRole = Qt::DisplayRole);

    int rowCount() const override;
    bool hasField(const QString &field) const override { return column(field) >= 0; }
    QVariant value(int row, const QString &field) const override;

    int column(const QString &field) const;
    QString fieldName(int column) const;

private:
    QPointer<const QAbstractItemModel> m_model;
    int m_valueRole;
    int m_fieldRole;
};
