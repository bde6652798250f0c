#pragma once

#include <QList>
#include <QString>

class Database;
struct OperatorRights;

// One thing a report can be asked about (a row of GG_CXXM): its label, the kind of input it takes
// ("Lookup1".."Lookup4", "choice1", "choice2", "numeric", "string", "date"), the code table or
// inline list of a lookup, and the column the condition compares.
struct ConditionItem {
    QString label;      // XM, with every "货品" shown as the goods word
    QString kind;       // LX
    QString table;      // Z1
    QString list;       // Z2
    QString expression; // ZD
};

// A code and the name shown for it in a lookup list.
struct ConditionChoice {
    QString code;
    QString name;
};

// The items of a report key in their order. Items whose column is not a column of the catalogue are
// left out: the table is data anyone with the table import can write, and its ZD becomes SQL.
QList<ConditionItem> loadConditionItems(Database &db, const QString &reportKey, const QString &goodsWord);

// A field of a report's result rows, as its label reads.
struct ReportField {
    QString name;
    QString label;
};

// Items for a report that offers its own fields: for each field (except "单位") the first shared
// ("PUBLIC") item whose label contains the field's label, under the field's label; its column is the
// item's ZD, or the field's name when the item has none.
QList<ConditionItem> matchSharedItems(Database &db, const QList<ReportField> &fields, const QString &goodsWord);

// A report's own items followed by the shared items matching `fields` as above, those whose label
// the report offers already left out: the user-defined fields of a report with items of its own.
QList<ConditionItem> withSharedItemsFor(Database &db, const QList<ConditionItem> &items,
                                        const QList<ReportField> &fields, const QString &goodsWord);

// The entries of an inline list "code-name;code-name;": a last entry without ";" is ignored, an
// entry without "-" has an empty code and the whole entry as its name.
QList<ConditionChoice> parseInlineChoices(const QString &list);

// The choices of a lookup item: its inline list (Lookup1), or the active rows of its code table in
// code order (Lookup2..Lookup4), the warehouses limited to the operator's rights, the names of a
// category tree (Lookup4) indented four blanks per level. Throws DbError for a table that is not a
// code table of the catalogue.
QList<ConditionChoice> conditionChoices(Database &db, const OperatorRights &state, const ConditionItem &item);

// Whether `expression` is a column of the catalogue, bare or with a table alias ("Z.CKBM").
bool isCatalogueColumn(const QString &expression);
