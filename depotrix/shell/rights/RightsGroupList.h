#pragma once

#include "depotrix/shell/data/CachedDataSet.h"

#include <functional>

class Database;
class MessageSink;

// The rights groups (BM_QXZ) as the groups dialog edits them: held in memory, a typed code refused
// when another row or a stored group has it, new rows with a proposed code, and all of it saved in
// one transaction. Every failure is told through the sink.
class RightsGroupList : public CachedDataSet {
public:
    RightsGroupList(Database &db, MessageSink &messages, QObject *parent = nullptr);

    // Reads the stored groups again; pending changes are dropped.
    void reload();
    // Appends an enabled group with the proposed code; returns its row, or -1 when nothing was appended.
    int appendGroup();
    // Writes every change in one transaction. A row without a code stops it before anything is
    // written: `showRow` gets that row, then "当前行[编码]还没有填呢！" is told. False when nothing was saved.
    bool save(const std::function<void(int row)> &showRow = {});

    // A code typed into BM that is taken goes no further ("该编码已存在!").
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    // True for a code of another row or of a stored group, and when the database cannot tell.
    bool codeTaken(int row, const QString &code);

    Database &m_db;
    MessageSink &m_messages;
};
