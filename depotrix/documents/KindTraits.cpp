/*
 * Holds the single table of plain per-kind values for the ten stock document kinds, together with
 * the lookups over it. buildKinds spells out every kind once. allKindTraits builds that list on
 * first use and keeps it, and kindTraits and kindTraitsByCode search it linearly by enum or by
 * code. lineStockSign and partnerKindCode turn two of the enums into a stock sign and a partner
 * picker code.
 */
#include "depotrix/documents/KindTraits.h"

#include "depotrix/documents/HotKeyCommands.h"
#include "depotrix/shell/catalogue/StoredNames.h"

namespace {

// Builds a requirement that the column be filled; differentFrom stays empty. The caption is read
// as UTF-8 because callers pass Chinese literals.
HeaderRequirement need(const char *column, const char *caption)
{
    return {QString::fromLatin1(column), QString::fromUtf8(caption)};
}

// Two entries differ from the pattern. The transfer's third requirement names differentFrom, so
// saving is refused when DCCKBM and DRCKBM hold the same warehouse, and this is checked after both
// have been found filled. The assembly's code is ASS while it numbers under ZZD. Only the opening
// stock and the stock-in keep a typed batch only for batch goods, and only the opening stock sets
// newKeepsShownDate.
QList<KindTraits> buildKinds()
{
    // Shared requirements are reused by several kinds below.
    const auto partner = need(col::DWBM, "往来单位");
    const auto warehouse = need(col::CKBM, "仓库");
    const auto handler = need(col::JBRBM, "经办人");
    // The single header warehouse column CKBM, shared by every kind with one warehouse.
    const QStringList ck{col::CKBM};
    using K = DocumentKind;
    using E = StockEffect;
    using P = PartnerKind;
    using Q = QuantityRule;
    using namespace DocumentCommand;
    // The order follows the enum, and kindTraits falls back to the first entry. The transfer and
    // the assembly need a positive quantity, the split checks its header quantity, and every other
    // kind refuses only zero. Purchase orders and requests name no warehouse column. dispatches()
    // answers only for listed commands; the stock-in, for example, lists no PickBatch or
    // DeleteLine.
    return {
        {.kind = K::OpeningStock,
         .code = QStringLiteral("QCKCD"),
         .title = QStringLiteral("期初库存单"),
         .numberingCode = QStringLiteral("QCKCD"),
         .auditEffect = E::LinesIn,
         .partner = P::None,
         .hotKeyCommands = {FocusNumber, FocusDate, FocusWarehouse, FocusScanBox, FocusRemark, FocusGoodsColumn,
                            PickGoods, PickBatch, ShowGoodsPicture, Audit, CancelAudit, DeleteLine},
         .quantityRule = Q::NotZero,
         .headerRequirements = {warehouse},
         .warehouseColumns = ck,
         .typedBatchOnlyForBatchGoods = true,
         .newKeepsShownDate = true},
        {.kind = K::PurchaseOrder,
         .code = QStringLiteral("DHD"),
         .title = QStringLiteral("订货单"),
         .numberingCode = QStringLiteral("DHD"),
         .auditEffect = E::None,
         .partner = P::Supplier,
         .hotKeyCommands = {FocusNumber, FocusDate, FocusPartner, FocusHandler, FocusRemark, FocusGoodsColumn,
                            PickPartner, PickGoods, ShowGoodsPicture, FindGoodsLine, PrintFormatSetup, Audit,
                            CancelAudit, PriorDocument, NextDocument, DeleteLine},
         .quantityRule = Q::NotZero,
         .headerRequirements = {partner, handler}},
        {.kind = K::PurchaseRequest,
         .code = QStringLiteral("SGD"),
         .title = QStringLiteral("申购单"),
         .numberingCode = QStringLiteral("SGD"),
         .auditEffect = E::None,
         .partner = P::Supplier,
         .hotKeyCommands = {FocusNumber, FocusDate, FocusPartner, FocusHandler, FocusRemark, FocusGoodsColumn,
                            PickPartner, PickGoods, ShowGoodsPicture, FindGoodsLine, PrintFormatSetup, Audit,
                            CancelAudit, PriorDocument, NextDocument, DeleteLine},
         .quantityRule = Q::NotZero,
         .headerRequirements = {partner, handler}},
        {.kind = K::StockIn,
         .code = QStringLiteral("RKD"),
         .title = QStringLiteral("入库单"),
         .numberingCode = QStringLiteral("RKD"),
         .auditEffect = E::LinesIn,
         .partner = P::Supplier,
         .kindListTable = tbl::BM_RKLX,
         .hotKeyCommands = {FocusNumber, FocusDate, FocusWarehouse, FocusPartner, FocusStockInKind, FocusHandler,
                            FocusScanBox, FocusRemark, FocusGoodsColumn, PickPartner, PickGoods, ShowGoodsPicture,
                            FindGoodsLine, PrintFormatSetup, Audit, CancelAudit, PriorDocument, NextDocument},
         .quantityRule = Q::NotZero,
         .headerRequirements = {partner, need(col::LXBM, "入库类型"), warehouse, handler},
         .warehouseColumns = ck,
         .typedBatchOnlyForBatchGoods = true},
        {.kind = K::Replenishment,
         .code = QStringLiteral("BHD"),
         .title = QStringLiteral("补货单"),
         .numberingCode = QStringLiteral("BHD"),
         .auditEffect = E::None,
         .partner = P::None,
         .hotKeyCommands = {FocusNumber, FocusDate, FocusWarehouse, FocusHandler, FocusScanBox, FocusRemark,
                            FocusGoodsColumn, PickGoods, ShowGoodsPicture, FindGoodsLine, PrintFormatSetup, Audit,
                            CancelAudit, PriorDocument, NextDocument, DeleteLine},
         .quantityRule = Q::NotZero,
         .headerRequirements = {warehouse, handler},
         .warehouseColumns = ck},
        {.kind = K::StockOut,
         .code = QStringLiteral("CKD"),
         .title = QStringLiteral("出库单"),
         .numberingCode = QStringLiteral("CKD"),
         .auditEffect = E::LinesOut,
         .partner = P::Customer,
         .kindListTable = tbl::BM_CKLX,
         .hotKeyCommands = {FocusNumber, FocusDate, FocusWarehouse, FocusPartner, FocusStockOutKind, FocusHandler,
                            FocusScanBox, FocusRemark, FocusGoodsColumn, PickGoods, PickBatch, ShowGoodsPicture,
                            FindGoodsLine, PrintFormatSetup, Audit, CancelAudit, PriorDocument, NextDocument,
                            DeleteLine},
         .quantityRule = Q::NotZero,
         .headerRequirements = {partner, need(col::LXBM, "出库类型"), warehouse, handler},
         .warehouseColumns = ck},
        {.kind = K::Transfer,
         .code = QStringLiteral("DBD"),
         .title = QStringLiteral("调拨单"),
         .numberingCode = QStringLiteral("DBD"),
         .auditEffect = E::TransferOutIn,
         .partner = P::None,
         .hotKeyCommands = {FocusNumber, FocusDate, FocusSourceWarehouse, FocusTargetWarehouse, FocusHandler,
                            FocusScanBox, FocusRemark, FocusGoodsColumn, PickGoods, PickBatch, ShowGoodsPicture,
                            FindGoodsLine, PrintFormatSetup, Audit, CancelAudit, PriorDocument, NextDocument,
                            DeleteLine},
         .quantityRule = Q::Positive,
         .headerRequirements = {need(col::DCCKBM, "调出仓库"),
                                need(col::DRCKBM, "调入仓库"),
                                {col::DCCKBM, QStringLiteral("调出仓库"), col::DRCKBM, QStringLiteral("调入仓库")},
                                handler},
         .warehouseColumns = {col::DCCKBM, col::DRCKBM}},
        {.kind = K::Split,
         .code = QStringLiteral("CLD"),
         .title = QStringLiteral("拆零单"),
         .numberingCode = QStringLiteral("CLD"),
         .auditEffect = E::HeaderOutLinesIn,
         .partner = P::None,
         .hotKeyCommands = {FocusNumber, FocusDate, FocusWarehouse, FocusHandler, FocusSplitSource,
                            FocusSplitSourceBatch, FocusSplitSourceQuantity, FocusRemark, PickGoods, PickBatch,
                            ShowGoodsPicture, FindGoodsLine, PrintFormatSetup, Audit, CancelAudit, PriorDocument,
                            NextDocument},
         .quantityRule = Q::HeaderQuantity,
         .headerRequirements = {warehouse, handler},
         .warehouseColumns = ck},
        {.kind = K::Assembly,
         .code = QStringLiteral("ASS"),
         .title = QStringLiteral("组装单"),
         .numberingCode = QStringLiteral("ZZD"),
         .auditEffect = E::HeaderInLinesOut,
         .partner = P::None,
         .hotKeyCommands = {FocusNumber, FocusDate, FocusWarehouse, FocusHandler, FocusAssemblyProduct,
                            FocusAssemblyProductBatch, FocusAssemblyProductQuantity, FocusScanBox, FocusRemark,
                            FocusGoodsColumn, PickGoods, ShowGoodsPicture, FindGoodsLine, PrintFormatSetup, Audit,
                            CancelAudit, PriorDocument, NextDocument},
         .quantityRule = Q::Positive,
         .headerRequirements = {warehouse, handler},
         .warehouseColumns = ck},
        {.kind = K::Stocktake,
         .code = QStringLiteral("PDD"),
         .title = QStringLiteral("盘点单"),
         .numberingCode = QStringLiteral("PDD"),
         .auditEffect = E::SignedDifference,
         .partner = P::None,
         .hotKeyCommands = {FocusNumber, FocusDate, FocusWarehouse, FocusHandler, FocusRemark, FocusGoodsColumn,
                            PickGoods, PickBatch, ShowGoodsPicture, FindGoodsLine, PrintFormatSetup, Audit, CancelAudit,
                            PriorDocument, NextDocument, DeleteLine},
         .quantityRule = Q::NotZero,
         .headerRequirements = {warehouse, handler},
         .warehouseColumns = ck},
    };
}

} // namespace

// The switch names every enumerator without a default, so a new StockEffect can draw a compiler
// warning until it is placed here. A stock-out line of 5 reads as -5, and a split line of 5 as +5.
int lineStockSign(StockEffect effect)
{
    switch (effect) {
    case StockEffect::LinesIn:
    case StockEffect::TransferOutIn:
    case StockEffect::HeaderOutLinesIn:
    case StockEffect::SignedDifference:
        return 1;
    case StockEffect::LinesOut:
    case StockEffect::HeaderInLinesOut:
        return -1;
    case StockEffect::None:
        break;
    }
    // Reached for None and for any value outside the enumerators.
    return 0;
}

// These are the partner picker's codes: a purchase order (Supplier) gives GHS, and a stock-out
// (Customer) gives KH.
QString KindTraits::partnerKindCode() const
{
    switch (partner) {
    case PartnerKind::Supplier:
        return QStringLiteral("GHS");
    case PartnerKind::Customer:
        return QStringLiteral("KH");
    case PartnerKind::None:
        break;
    }
    // Empty for kinds without a partner, such as the transfer.
    return {};
}

const QList<KindTraits> &allKindTraits()
{
    // A function-local static is built once on the first call, with initialisation thread-safe
    // under C++11 rules, and never rebuilt. References and pointers handed out by the lookups
    // below therefore stay valid.
    static const QList<KindTraits> kinds = buildKinds();
    return kinds;
}

const KindTraits &kindTraits(DocumentKind kind)
{
    // A linear search over ten entries.
    for (const KindTraits &traits : allKindTraits()) {
        if (traits.kind == kind)
            return traits;
    }
    // Every enumerator has an entry, so this fallback is reached only for a value outside the
    // enum. It then answers with the opening stock rather than failing.
    return allKindTraits().first();
}

const KindTraits *kindTraitsByCode(const QString &code)
{
    for (const KindTraits &traits : allKindTraits()) {
        // The argument is trimmed and compared without case, so " rkd" finds the stock-in. The
        // assembly is found by ASS, not by its numbering code ZZD.
        if (traits.code.compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return &traits;
    }
    // Unknown or empty codes give null, which callers must test.
    return nullptr;
}
