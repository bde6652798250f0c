/*
 * Loads the hot keys of one range from GG_KEY_HOT into a sorted list once, then answers key
 * presses by searching that list in order. A Qt key press is first turned into a stored
 * virtual-key code and a modifier mask, and the first entry matching both gives the command.
 */
#include "depotrix/shell/hotkeys/HotKeys.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/hotkeys/VirtualKeys.h"

#include "common/Database.h"

#include <QKeyEvent>

#include <algorithm>

bool rangeListContains(const QString &ranges, const QString &range)
{
    // Matches anywhere in the text and ignores case: "rkd" is found in "RKD,CKD," because "rkd,"
    // occurs in it.
    return ranges.contains(range + u',', Qt::CaseInsensitive);
}

HotKeyTable HotKeyTable::open(Database &db, const QString &range)
{
    HotKeyTable table;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT XH, MOD_VALUE, KEY_VALUE, %1 FROM GG_KEY_HOT WHERE KEY_VALUE IS NOT NULL "
                       "ORDER BY MOD_VALUE, KEY_VALUE, XH")
            .arg(db.dialect().quoteIdentifier(col::RANGE)));
    while (q.next())
        if (rangeListContains(q.value(3).toString(), range))
            table.m_entries.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
    return table;
}

int HotKeyTable::findByVirtualKey(int virtualKey, int mask) const
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const Entry &e) { return e.virtualKey == virtualKey && e.mask == mask; });
    return it == m_entries.end() ? 0 : it->command;
}

int HotKeyTable::findCommand(int qtKey, Qt::KeyboardModifiers modifiers) const
{
    const int vk = virtualKeyFromQt(qtKey, modifiers);
    // Ctrl+Shift+F5 gives code 0x74 and mask 6; a key with no code returns 0 without searching the
    // entries.
    return vk == 0 ? 0 : findByVirtualKey(vk, hotKeyMask(modifiers));
}

int HotKeyTable::findCommand(const QKeyEvent &event) const
{
    return findCommand(event.key(), event.modifiers());
}
