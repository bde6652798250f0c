#pragma once

#include "common/SqlDialect.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;

// Writes single rows of one table for a save, optimistically: an update or delete names the row by
// the values it held when it was read (its key and whatever else must not have changed), and a row
// that no longer holds them fails the save with staleRowMessage(). Statements of one save are
// prepared once by text, so rows that change the same columns share one.
//
//     RowWriter writer(db, QStringLiteral("KC_KCDTB"));
//     writer.update({QStringLiteral("CBJJ")}, {QStringLiteral("2.5")},
//                   {{QStringLiteral("CKBM"), ColumnKind::Text, QStringLiteral("01"), true},
//                    {QStringLiteral("CBJJ"), ColumnKind::Number, QStringLiteral("2")}});   // throws DbError
class RowWriter {
public:
    // A column the stored row must still hold, with the value read (null: the column is null).
    struct Held {
        QString column;
        ColumnKind kind = ColumnKind::Text;
        QVariant value;
        // A key column is compared the column's own way (letter case ignored), which its index serves.
        bool key = false;
    };

    RowWriter(Database &db, QString table);

    static QString staleRowMessage();

    void insert(const QStringList &columns, const QVariantList &values);
    void update(const QStringList &columns, const QVariantList &values, const QList<Held> &held);
    void remove(const QList<Held> &held);

private:
    QString whereHeld(const QList<Held> &held, QVariantList &params) const;
    int run(const QString &sql, const QVariantList &params);

    Database &m_db;
    QString m_table;
    QHash<QString, QSqlQuery> m_prepared;
};
