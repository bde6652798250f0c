#pragma once

#include <QList>
#include <QString>
#include <Qt>

class Database;
class QKeyEvent;

// Whether a RANGE text ("RKD,CKD,") names `range`: the key must be followed by a comma, so "CLD" is
// not in "CLD_POS,". Letter case does not count, and "_" is an ordinary character.
bool rangeListContains(const QString &ranges, const QString &range);

// The hot keys of one range of forms (GG_KEY_HOT rows with a key), as a form keeps them open to
// dispatch on key presses.
class HotKeyTable {
public:
    struct Entry {
        int command = 0;    // XH
        int mask = 0;       // MOD_VALUE: Alt 1 + Ctrl 2 + Shift 4
        int virtualKey = 0; // KEY_VALUE
    };

    HotKeyTable() = default;
    // OpenHotKeys: rows with a key whose RANGE holds `range`, in (MOD_VALUE, KEY_VALUE, XH) order.
    static HotKeyTable open(Database &db, const QString &range);

    // FindHotKeyCommand: the command of the first entry with exactly this mask and key, else 0.
    // The key is a stored virtual-key code here, a Qt key in the overloads below.
    int findByVirtualKey(int virtualKey, int mask) const;
    int findCommand(int qtKey, Qt::KeyboardModifiers modifiers) const;
    int findCommand(const QKeyEvent &event) const;

    const QList<Entry> &entries() const { return m_entries; }

private:
    QList<Entry> m_entries;
};
