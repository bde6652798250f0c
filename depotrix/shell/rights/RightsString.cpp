/*
 * Parses and builds rights strings: items separated by commas, each wrapped in single quotes.
 */
#include "depotrix/shell/rights/RightsString.h"

RightsSet::RightsSet(const QString &rightsString)
{
    // For example, "'A', B,'A',''" yields only A: B has no quotes, the second A is a duplicate and
    // '' is empty.
    for (const QString &piece : rightsString.split(u',', Qt::SkipEmptyParts)) {
        QString item = piece.trimmed();
        if (item.size() >= 2 && item.startsWith(u'\'') && item.endsWith(u'\''))
            item = item.mid(1, item.size() - 2);
        else
            continue; // not a quoted item: grants nothing
        if (item.isEmpty() || m_items.contains(item))
            continue;
        m_items.insert(item);
        m_ordered.append(item);
    }
}

QString buildRightsString(const QStringList &items)
{
    QStringList quoted;
    quoted.reserve(items.size());
    for (const QString &item : items)
        quoted.append(u'\'' + item + u'\'');
    // Items are not checked here; a comma or quote inside an item would split it when the string
    // is read back, which isStorableRightsItem guards against.
    return quoted.join(u',');
}

bool isStorableRightsItem(const QString &item)
{
    return !item.isEmpty() && !item.contains(u'\'') && !item.contains(u',');
}
