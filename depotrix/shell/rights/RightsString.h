#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// A rights string lists granted items, each in single quotes, separated by "," ('RK_RKD','CK_CKD').
// It is read as a list of items, never searched as text, so an item can only be granted by itself:
// 'XRKD1' does not grant RKD1.
class RightsSet {
public:
    RightsSet() = default;
    explicit RightsSet(const QString &rightsString);

    bool contains(const QString &item) const { return m_items.contains(item); }
    bool isEmpty() const { return m_items.isEmpty(); }
    // The items in their stored order.
    const QStringList &items() const { return m_ordered; }

private:
    QStringList m_ordered;
    QSet<QString> m_items;
};

// Items quoted and joined by "," with no spaces and no trailing comma; no items give "".
QString buildRightsString(const QStringList &items);

// A code can be stored in a rights string only when it has no quote or comma, which would split it
// into other items.
bool isStorableRightsItem(const QString &item);
