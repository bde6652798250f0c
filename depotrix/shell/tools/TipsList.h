#pragma once

#include "depotrix/shell/data/CachedDataSet.h"

class Database;
class MessageSink;

// "日积月累": questions and answers (GG_RJYL) in number order. Every change is written at once: an
// edited or deleted row as soon as it changes, a new row once it has its number. A failed write is
// told, and the change waits until it is written or cancelled.
class TipsList : public CachedDataSet {
public:
    TipsList(Database &db, MessageSink &messages, QObject *parent = nullptr);

    void reload();
    // Appends an empty row and returns it; it is written when its number is filled in.
    int appendTip();
    // Deletes the row at once, without asking.
    void deleteTip(int row);
    // Writes what is waiting; false when something could not be written (told) or a new row still
    // lacks its number.
    bool post();

    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    bool rowsHaveNumbers() const;

    Database &m_db;
    MessageSink &m_messages;
};
