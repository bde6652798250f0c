#pragma once

#include <QString>

// Both engines compare key texts (codes, batches) without regard to ASCII letter case (NOCASE, citext
// in a 'C' database), so "a1" and "A1" name one row. Rows are locked in the order of these folded
// texts, the one order every posting keeps.
inline QString foldedKeyText(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return folded;
}
