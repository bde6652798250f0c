#pragma once

#include <QList>
#include <QString>

#include <functional>

class Database;
class MessageSink;
struct LoginState;

// A table the clearing dialog offers: a row of the account set's catalogue copy GG_TB_ZB.
struct ClearableTable {
    QString name;
    QString displayName;
    QString group;  // IsType: "1" basic, "2" business, "3" stock, "8" opening
    bool ticked = false;
};

// Ticks or unticks every table of one group.
void tickGroup(QList<ClearableTable> &tables, const QString &group, bool ticked);

// Empties account-set data so that a year or the whole set can start afresh. Every action needs the
// special right SJQL and asks first; table names come only from the catalogue. Messages go through
// the sink.
class AccountSetClearing {
public:
    AccountSetClearing(Database &db, const LoginState &state, MessageSink &messages);

    // The year-end clearing of `yearText`: empties the tables marked for year end and the opening-stock
    // documents dated before 1 January of the next year, keeping the ones just carried forward. One
    // transaction: a failure leaves everything as it was.
    bool clearYear(const QString &yearText);

    // Every table of the catalogue copy but the never-cleared group, by group and order, none ticked.
    QList<ClearableTable> clearableTables();
    // Empties the ticked tables in the order given, each in one statement; the first failure stops,
    // and the tables emptied before it stay empty. `progress` hears the position of each table (1..n).
    bool clearTables(const QList<ClearableTable> &tables, const std::function<void(int)> &progress = {});

    // Deletes disabled goods that no document line, stock row, stocktake list or split or assembly
    // definition uses, with their labels and pictures, in one transaction.
    bool removeUnusedDisabledGoods();

private:
    bool mayClear();

    Database &m_db;
    const LoginState &m_state;
    MessageSink &m_messages;
};
