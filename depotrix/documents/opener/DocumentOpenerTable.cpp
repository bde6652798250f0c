/*
 * Maps the kind text a caller names a document by to the form that opens it. openerEntries is a
 * fixed table searched in order, and findOpenerEntry takes the first entry whose names contain the
 * text. openerEntryFor adds the number check and the menu right check before handing the entry
 * back.
 */
#include "depotrix/documents/opener/DocumentOpenerTable.h"

#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/session/LoginState.h"

QString OpenerEntry::title(const QString &goodsWord) const
{
    // Only the opening stock's title depends on the goods word; every other kind takes its traits'
    // title.
    if (kind == DocumentKind::OpeningStock)
        return QStringLiteral("期初") + goodsWord + QStringLiteral("库存单");
    return kindTraits(kind).title;
}

const QList<OpenerEntry> &openerEntries()
{
    using K = DocumentKind;
    // Built once on first use and kept until the program ends, so pointers returned by
    // findOpenerEntry stay valid.
    static const QList<OpenerEntry> entries{
        {QStringLiteral("QCKCD_ZB,期初库存单"), QStringLiteral("ZT_SPKC"), K::OpeningStock},
        {QStringLiteral("DHD_ZB,订货单"), QStringLiteral("RK_DHD"), K::PurchaseOrder},
        {QStringLiteral("SGD_ZB,申购单"), QStringLiteral("RK_SGD"), K::PurchaseRequest},
        {QStringLiteral("RKD_ZB,入库单"), QStringLiteral("RK_RKD"), K::StockIn},
        {QStringLiteral("CKD_ZB,出库单"), QStringLiteral("CK_CKD"), K::StockOut},
        {QStringLiteral("BHD_ZB,补货单"), QStringLiteral("CK_BHD"), K::Replenishment, true},
        {QStringLiteral("DBD_ZB,调拨单"), QStringLiteral("KC_DBD"), K::Transfer},
        {QStringLiteral("CLD_ZB,拆零单"), QStringLiteral("KC_CLD"), K::Split},
        {QStringLiteral("ASS_ZB,组装单"), QStringLiteral("KC_ZZD"), K::Assembly},
        {QStringLiteral("PDD_ZB,盘点单"), QStringLiteral("KC_PDD"), K::Stocktake},
    };
    return entries;
}

const OpenerEntry *findOpenerEntry(const QString &kindText)
{
    // An empty text would be contained in any entry's names, so it is refused before the search.
    if (kindText.isEmpty())
        return nullptr;
    for (const OpenerEntry &entry : openerEntries()) {
        // A substring test on the joined names: "RKD_ZB" and "RKD" both reach the stock-in entry.
        if (entry.names.contains(kindText))
            return &entry;
    }
    return nullptr;
}

const OpenerEntry *openerEntryFor(Database &db, const LoginState &state, MessageSink &messages, const QString &kindText,
                                  const QString &number)
{
    if (number.trimmed().isEmpty())
        return nullptr;
    const OpenerEntry *entry = findOpenerEntry(kindText);
    // The rights check uses the entry's menu item and its title built with the login's goods word.
    if (!entry || lacksMenuRight(db, state, entry->menuItem, entry->title(state.goodsWord), messages))
        return nullptr;
    return entry;
}
