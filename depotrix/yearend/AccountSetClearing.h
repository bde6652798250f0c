#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class CachedDataSet;
class Database;
class MessageSink;
struct OperatorRights;

// Empties account-set data so that a year or the whole set can start afresh. Every action needs the
// special right SJQL and asks first. Which tables may be cleared, their groups and which the year end
// empties come from the catalogue the program ships, never from the account set's copy (GG_TB_ZB):
// the never-cleared group (settings, catalogue, rights) is never cleared. Messages go through the sink.
class AccountSetClearing {
public:
    AccountSetClearing(Database &db, const OperatorRights &state, MessageSink &messages);

    // The year-end clearing of `yearText`: removes the documents of the tables marked for year end and
    // the opening-stock documents dated before 1 January of the next year, with their lines; the next
    // year's documents (drafts too), the old orders and requests they name and the opening stock just
    // carried forward stay. A marked table without dates (the stocktake preparation list) stays. One
    // transaction: a failure leaves everything as it was.
    bool clearYear(const QString &yearText);

    // Every clearable table the account set has, by group and order, none ticked: "表名", "表说明" and
    // "选中" (IsExecute), as the export list has them (TransferTableList ticks and reads them). The
    // ticks live in the list only.
    void loadClearableTables(CachedDataSet &list);
    // Empties the tables in the order given, in one transaction: a failure (a table that is not
    // clearable among them) leaves every table as it was. A catalogue table the account set lacks is
    // passed over. `progress` hears the position of each table (1..n).
    bool clearTables(const QStringList &tables, const std::function<void(int)> &progress = {});

    // Deletes disabled goods that no document header or line, stock row, stocktake list or split or
    // assembly definition names, with their labels and pictures. The list and the delete are one
    // transaction that keeps other writers out, and the delete says the conditions again.
    bool removeUnusedDisabledGoods();

private:
    bool mayClear();

    Database &m_db;
    const OperatorRights &m_state;
    MessageSink &m_messages;
};
