#pragma once

#include "depotrix/documents/KindTraits.h"

#include <QList>
#include <QString>

class Database;
class MessageSink;
struct LoginState;

// One kind the document opener reaches: the texts a caller may name it by (its header table and its
// title), the menu item whose right it needs and the form that shows it.
struct OpenerEntry {
    QString names;    // "RKD_ZB,入库单": the caller's text is looked for in it
    QString menuItem; // the menu right, and the item that opens the kind's form
    DocumentKind kind;
    bool modal = false; // shown as a dialog on the number (the replenishment list)

    // The title the rights refusal names: the kind's title, the opening stock's with the goods term.
    QString title(const QString &goodsWord) const;
};

// The kinds in the order they are searched: the first entry that contains the caller's text wins,
// so "库存单" reaches the opening stock and "ZZD" (the assembly's numbering code) reaches nothing.
const QList<OpenerEntry> &openerEntries();
const OpenerEntry *findOpenerEntry(const QString &kindText);

// The entry to open `number` on, after the menu right of its kind has been read afresh (a right
// granted or withdrawn since the login counts at once; an empty right string grants nothing, only
// the administrator passes). Null when either text is empty, no entry contains the kind text, or the
// right is missing (the user has been told). The kind's own rights and the warehouse rights are the
// form's, checked when it opens the number.
const OpenerEntry *openerEntryFor(Database &db, const LoginState &state, MessageSink &messages, const QString &kindText,
                                  const QString &number);
