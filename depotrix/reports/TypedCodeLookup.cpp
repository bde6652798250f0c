/*
 * Turns text typed into a report filter into a partner or goods code with its name. Partners are
 * matched by code or pinyin initials, and the caller's pick function chooses among several. Goods
 * are matched by code, or also by bar code, initials and name, and the choosers dialog picks one.
 * An empty match warns through MessageSink. The result tells the caller whether to set the code,
 * empty the field, or leave the typed text.
 */
#include "depotrix/reports/TypedCodeLookup.h"

#include "common/Database.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"
#include "depotrix/documents/session/PartnerLookup.h"
#include "depotrix/masterdata/GoodsChoosers.h"
#include "depotrix/masterdata/GoodsMatches.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/lookup/GoodsTextSearch.h"
#include "depotrix/shell/session/AccountSetSettings.h"

#include <algorithm>

namespace {

// Code, bar code, initials or a part of the name, in category and code order.
void loadGoodsMatchesAlsoByName(Database &db, CachedDataSet &matches, const QString &text)
{
    const SqlCondition initials = goodsColumnContains(db.dialect(), col::JP, text);
    const SqlCondition name = goodsColumnContains(db.dialect(), col::MC, text);
    // The parameters follow the placeholders: the text twice for BM and TM, then the initials
    // fragment's, then the name fragment's.
    matches.load(db,
                 QStringLiteral("SELECT * FROM BM_SP WHERE BM = ? OR TM = ? OR (") + initials.sql
                     + QStringLiteral(") OR (") + name.sql + QStringLiteral(") ORDER BY LB, BM"),
                 QVariantList{text, text} + initials.params + name.params);
}

} // namespace

CodeAndName lookUpTypedPartner(Database &db, MessageSink &messages, const QString &text, const PartnerPick &pick)
{
    const QList<PartnerRow> partners = findPartnersByCodeOrInitials(db, text);
    if (partners.isEmpty()) {
        messages.warn(QStringLiteral("无符合条件的往来单位！"), kNoticeCaption);
        return {};
    }
    QStringList codes;
    for (const PartnerRow &partner : partners)
        codes << partner.code;
    // A single match is taken without asking. A closed pick list falls back to the first code.
    const QString code = partners.size() == 1 ? codes.first() : pick(codes).value_or(codes.first());
    const auto chosen = std::find_if(partners.cbegin(), partners.cend(),
                                     [&code](const PartnerRow &partner) { return partner.code == code; });
    // A picked code not among the partners also falls back to the first one.
    const PartnerRow &taken = chosen != partners.cend() ? *chosen : partners.first();
    return {taken.code, taken.name};
}

std::optional<CodeAndName> lookUpTypedGoods(Database &db, const AccountSetSettings &state, MessageSink &messages,
                                            const QString &text, bool exactCode, const GoodsLookupRule &rule,
                                            GoodsChoosers &choosers)
{
    CachedDataSet matches;
    if (rule.alsoByName && !exactCode)
        loadGoodsMatchesAlsoByName(db, matches, text);
    else
        loadGoodsMatches(db, matches, text, exactCode);
    if (matches.rowCount() == 0) {
        messages.warn(QStringLiteral("无符合条件的") + state.goodsWord + QStringLiteral("！"), kNoticeCaption);
        // keepUnmatched returns nothing so the typed text stays; otherwise an empty code and name
        // clear the field.
        return rule.keepUnmatched ? std::nullopt : std::optional<CodeAndName>(CodeAndName{});
    }
    // Row 0 is the default. showGoodsMatches may change it to the user's choice.
    int row = 0;
    if (choosers.showGoodsMatches(matches, row))
        return std::nullopt; // cancelled: the typed text stays
    return CodeAndName{matches.value(row, col::BM).toString(), matches.value(row, col::MC).toString()};
}
