#include "depotrix/documents/KindTraits.h"

namespace {

HeaderRequirement need(const char *column, const char *caption)
{
    return {QString::fromLatin1(column), QString::fromUtf8(caption)};
}

QList<KindTraits> buildKinds()
{
    const auto partner = need("DWBM", "往来单位");
    const auto warehouse = need("CKBM", "仓库");
    const auto handler = need("JBRBM", "经办人");
    const QStringList ck{QStringLiteral("CKBM")};
    using K = DocumentKind;
    using E = StockEffect;
    using P = PartnerKind;
    using Q = QuantityRule;
    return {
        {K::OpeningStock, QStringLiteral("QCKCD"), QStringLiteral("期初库存单"), QStringLiteral("QCKCD"), E::LinesIn, P::None, {},
         {101, 102, 111, 301, 352, 361, 402, 403, 404, 501, 502, 801}, Q::NotZero, {warehouse}, ck, true, true},
        {K::PurchaseOrder, QStringLiteral("DHD"), QStringLiteral("订货单"), QStringLiteral("DHD"), E::None, P::Supplier, {},
         {101, 102, 121, 161, 352, 361, 401, 402, 404, 405, 421, 501, 502, 701, 702, 801}, Q::NotZero, {partner, handler}, {}},
        {K::PurchaseRequest, QStringLiteral("SGD"), QStringLiteral("申购单"), QStringLiteral("SGD"), E::None, P::Supplier, {},
         {101, 102, 121, 161, 352, 361, 401, 402, 404, 405, 421, 501, 502, 701, 702, 801}, Q::NotZero, {partner, handler}, {}},
        {K::StockIn, QStringLiteral("RKD"), QStringLiteral("入库单"), QStringLiteral("RKD"), E::LinesIn, P::Supplier,
         QStringLiteral("BM_RKLX"),
         {101, 102, 111, 121, 122, 161, 301, 352, 361, 401, 402, 404, 405, 421, 501, 502, 701, 702}, Q::NotZero,
         {partner, need("LXBM", "入库类型"), warehouse, handler}, ck, true},
        {K::Replenishment, QStringLiteral("BHD"), QStringLiteral("补货单"), QStringLiteral("BHD"), E::None, P::None, {},
         {101, 102, 111, 161, 301, 352, 361, 402, 404, 405, 421, 501, 502, 701, 702, 801}, Q::NotZero, {warehouse, handler}, ck},
        {K::StockOut, QStringLiteral("CKD"), QStringLiteral("出库单"), QStringLiteral("CKD"), E::LinesOut, P::Customer,
         QStringLiteral("BM_CKLX"),
         {101, 102, 111, 121, 123, 161, 301, 352, 361, 402, 403, 404, 405, 421, 501, 502, 701, 702, 801}, Q::NotZero,
         {partner, need("LXBM", "出库类型"), warehouse, handler}, ck},
        {K::Transfer, QStringLiteral("DBD"), QStringLiteral("调拨单"), QStringLiteral("DBD"), E::TransferOutIn, P::None, {},
         {101, 102, 131, 132, 161, 301, 352, 361, 402, 403, 404, 405, 421, 501, 502, 701, 702, 801}, Q::Positive,
         {need("DCCKBM", "调出仓库"), need("DRCKBM", "调入仓库"),
          {QStringLiteral("DCCKBM"), QStringLiteral("调出仓库"), QStringLiteral("DRCKBM"), QStringLiteral("调入仓库")}, handler},
         {QStringLiteral("DCCKBM"), QStringLiteral("DRCKBM")}},
        {K::Split, QStringLiteral("CLD"), QStringLiteral("拆零单"), QStringLiteral("CLD"), E::HeaderOutLinesIn, P::None, {},
         {101, 102, 111, 161, 201, 202, 203, 352, 402, 403, 404, 405, 421, 501, 502, 701, 702}, Q::HeaderQuantity,
         {warehouse, handler}, ck},
        {K::Assembly, QStringLiteral("ASS"), QStringLiteral("组装单"), QStringLiteral("ZZD"), E::HeaderInLinesOut, P::None, {},
         {101, 102, 111, 161, 211, 212, 213, 301, 352, 361, 402, 404, 405, 421, 501, 502, 701, 702}, Q::Positive,
         {warehouse, handler}, ck},
        {K::Stocktake, QStringLiteral("PDD"), QStringLiteral("盘点单"), QStringLiteral("PDD"), E::SignedDifference, P::None, {},
         {101, 102, 111, 161, 352, 361, 402, 403, 404, 405, 421, 501, 502, 701, 702, 801}, Q::NotZero, {warehouse, handler}, ck},
    };
}

} // namespace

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
    return 0;
}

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
    return {};
}

const QList<KindTraits> &allKindTraits()
{
    static const QList<KindTraits> kinds = buildKinds();
    return kinds;
}

const KindTraits &kindTraits(DocumentKind kind)
{
    for (const KindTraits &traits : allKindTraits()) {
        if (traits.kind == kind)
            return traits;
    }
    return allKindTraits().first();
}

const KindTraits *kindTraitsByCode(const QString &code)
{
    for (const KindTraits &traits : allKindTraits()) {
        if (traits.code.compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return &traits;
    }
    return nullptr;
}
