#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Database;
class GoodsChoosers;
class MessageSink;
struct AccountSetSettings;

// A code a report filter holds and the name shown beside it.
struct CodeAndName {
    QString code;
    QString name;

    bool operator==(const CodeAndName &) const = default;
};

// Picks one partner among the codes a typed text matched; nothing when the list was closed.
using PartnerPick = std::function<std::optional<QString>(const QStringList &codes)>;

// What a partner code typed into a report filter becomes: the partner whose code it is or whose
// pinyin initials contain it; among several, the one picked (a closed list leaves the first, where
// it opened). Nothing matched warns "无符合条件的往来单位！" and empties code and name.
CodeAndName lookUpTypedPartner(Database &db, MessageSink &messages, const QString &text, const PartnerPick &pick);

// How a filter looks up a typed goods code.
struct GoodsLookupRule {
    bool alsoByName = false;    // the name may contain the text too, besides code, bar code and initials
    bool keepUnmatched = false; // no goods found: the typed text stays (else code and name are emptied)
};

// What a goods code typed into a report filter becomes: the goods found (by its code alone when
// `exactCode`, as a picker's choice is), the one the user takes among several. Nothing when the
// field stays as typed: the match list was cancelled, or nothing matched and the rule keeps the
// text. Nothing matched always warns "无符合条件的<goods word>！".
std::optional<CodeAndName> lookUpTypedGoods(Database &db, const AccountSetSettings &state, MessageSink &messages,
                                            const QString &text, bool exactCode, const GoodsLookupRule &rule,
                                            GoodsChoosers &choosers);
