#pragma once

#include "depotrix/shell/data/CachedDataSet.h"

#include <QList>
#include <QString>

class Database;
class MessageSink;
struct LoginState;

// What the "热键(快捷键)定义" dialog does, without the dialog: the rows of GG_KEY_HOT of one range,
// with Ctrl, Alt, Shift and the key editable; MOD_VALUE and KEY_LIST follow every change. The set
// of rows is fixed: nothing is added or deleted here.
class HotKeyEditor {
public:
    struct Range {
        int id = 0;
        QString shortName; // the range key; "%" for all
        QString fullName;
    };
    struct KeyName {
        int virtualKey = 0;
        QString name;
    };

    HotKeyEditor(Database &db, const LoginState &state);

    // The ranges offered: document print formats (GG_PZ, ID below 70) plus "全部", "标签打印" and
    // "期初库存单", by ID. Asked for "CLD_POS", the "CLD" row stands for it. Never written.
    void loadLists(const QString &askedRange);
    const QList<Range> &ranges() const { return m_ranges; }
    const QList<KeyName> &keyNames() const { return m_keyNames; }

    // Loads the commands of a range ("%" = all), by XH; pending changes are dropped.
    void loadRange(const QString &range);
    const QString &range() const { return m_range; }

    // Columns: 序号, 命令, 热键 (read-only), Ctrl, Alt, Shift, 其它 (the key's name; blue titles).
    CachedDataSet &rows() { return m_rows; }
    int rowOfCommand(int command) const;
    void setKey(int row, int virtualKey); // 0 clears the key
    void setModifiers(int row, bool ctrl, bool alt, bool shift);

    bool hasPendingUpdates() const { return m_rows.hasPendingUpdates(); }
    // Needs the special right SetupHotKey once per editor; one transaction; reports the outcome.
    bool save(MessageSink &messages);

private:
    void recompute(int row);
    QString keyName(int virtualKey) const;

    Database &m_db;
    const LoginState &m_state;
    CachedDataSet m_rows;
    QList<Range> m_ranges;
    QList<KeyName> m_keyNames;
    QString m_range;
    bool m_granted = false;
    bool m_recomputing = false;
};
