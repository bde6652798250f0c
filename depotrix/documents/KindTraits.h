#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The ten kinds of stock document. Every document form is one skeleton plus its kind's differences,
// and everything that differs by kind in a plain value lives in the table behind kindTraits(). The
// rest of a kind is code, chosen by kind in one place each: its line rules, which every session of
// the kind owns (lineEntryRulesOf, extensions/KindLineRules.cpp), and what its audit writes besides
// the stock (postingExtensionOf, extensions/KindPostingExtensions.h).
enum class DocumentKind {
    OpeningStock,    // QCKCD 期初库存单
    PurchaseOrder,   // DHD 订货单
    PurchaseRequest, // SGD 申购单
    StockIn,         // RKD 入库单
    Replenishment,   // BHD 补货单
    StockOut,        // CKD 出库单
    Transfer,        // DBD 调拨单
    Split,           // CLD 拆零单
    Assembly,        // ASS 组装单
    Stocktake,       // PDD 盘点单
};

// What auditing a document does to stock; the poster reads it.
enum class StockEffect {
    None,             // the audit flag only
    LinesIn,          // each line into the header warehouse CKBM
    LinesOut,         // each line out of CKBM
    TransferOutIn,    // each line out of DCCKBM and into DRCKBM
    HeaderOutLinesIn, // the header goods out, the lines in (split)
    HeaderInLinesOut, // the header goods in, the lines out (assembly)
    SignedDifference, // the line's signed difference into CKBM (stocktake)
};

// The sign of a line's quantity in the warehouse its lines move in: +1 in, -1 out, 0 when the lines
// move no stock of their own warehouse (none; a transfer moves them out of one and into another and
// reads +1 here for its target warehouse; a stocktake line carries its own sign).
int lineStockSign(StockEffect effect);

enum class PartnerKind { None, Supplier, Customer };

// How a line's quantity is checked before saving.
enum class QuantityRule {
    NotZero,        // refused only when SL = 0: "数量"
    Positive,       // SL must be above 0: "数量(必须大于零)"
    HeaderQuantity, // the header quantity is checked by the kind (split)
};

// A header column that must be filled before saving, with the caption of its message
// "还没有填写[caption]呢！"; checked in list order, the first empty one fails. An entry naming
// `differentFrom` instead refuses the column holding the same value as that one:
// "[caption]与[differentCaption]不能相同！".
struct HeaderRequirement {
    QString column;
    QString caption;
    QString differentFrom = {};
    QString differentCaption = {};
};

struct KindTraits {
    DocumentKind kind;
    QString code;          // rights, hot-key range, Default.ini section, grid layout, print format: "RKD"
    QString title;         // 入库单
    QString numberingCode; // GG_LSH.DJLX; the assembly document numbers as "ZZD"
    StockEffect auditEffect;
    PartnerKind partner;
    QString kindListTable = {}; // BM_RKLX / BM_CKLX for the header's LXBM, empty when the kind has none
    QList<int> hotKeyCommands;
    QuantityRule quantityRule;
    QList<HeaderRequirement> headerRequirements;
    // Header columns naming a warehouse the operator needs rights for (open, save, audit).
    QStringList warehouseColumns = {};
    // A typed batch is kept only on lines of goods costed by batch ("A"); elsewhere it is ignored.
    bool typedBatchOnlyForBatchGoods = false;
    // A new document starts on the date of the document shown before it, not on today.
    bool newKeepsShownDate = false;

    QString headerTable() const { return code + QStringLiteral("_ZB"); }
    QString lineTable() const { return code + QStringLiteral("_MX"); }
    // The partner picker's kind: "GHS" suppliers, "KH" customers, empty without a partner.
    QString partnerKindCode() const;
    // Whether the kind offers the merge option LJ; without it every scanned goods item gets a line of
    // its own (transfer, assembly).
    bool scansMayMerge() const { return kind != DocumentKind::Transfer && kind != DocumentKind::Assembly; }
    // The opening stock is the reduced form: no handler (the box, or on a new document) and no print.
    bool hasHandler() const { return kind != DocumentKind::OpeningStock; }
    bool prints() const { return kind != DocumentKind::OpeningStock; }
    bool dispatches(int command) const { return hotKeyCommands.contains(command); }
};

const KindTraits &kindTraits(DocumentKind kind);
// The kind whose code is `code` (letter case ignored), or null.
const KindTraits *kindTraitsByCode(const QString &code);
const QList<KindTraits> &allKindTraits();
