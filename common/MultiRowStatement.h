#pragma once

#include "common/Database.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>

// One statement over many rows, a few hundred rows per round trip: "<head> VALUES <row>, <row>, ...
// <tail>", where `row` is a values template such as "(?, ?, 0)". The full-size statement is prepared
// once and reused; the rest runs at finish(). Values are bound, never spliced into the text.
//
//     MultiRowStatement insert(db, "INSERT INTO BM_CK (BM, MC)", "(?, ?)");
//     for (...) insert.add({code, name});
//     insert.finish();
//
// A statement with a RETURNING clause hands each of its result sets to `onResult`.
class MultiRowStatement {
public:
    MultiRowStatement(Database &db, QString head, QString row, QString tail = {}, int rowsPerStatement = 200);

    void add(const QVariantList &rowValues);
    void finish();

    std::function<void(QSqlQuery &)> onResult;

private:
    QString statement(int rows) const;
    void run(QSqlQuery &query);

    Database &m_db;
    QString m_head, m_row, m_tail;
    int m_rowsPerStatement;
    int m_valuesPerRow;
    QSqlQuery m_full;
    bool m_prepared = false;
    QVariantList m_values;
};
