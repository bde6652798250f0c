#pragma once

#include <QString>

// How auditing a document of a kind changes stock; cancelling applies the opposite signs to the same
// rows in the same order.
enum class StockEffect {
    None,      // 订货单, 申购单, 补货单: the audit sets SH and SHR only
    LinesIn,   // 期初库存单, 入库单, 盘点单 (signed lines): each line into the header's CKBM
    LinesOut,  // 出库单: each line out of the header's CKBM
    Transfer,  // 调拨单: each line out of DCCKBM, then into DRCKBM
    Split,     // 拆零单: the header's goods out of CKBM, then each line into CKBM
    Assembly,  // 组装单: the header's product into CKBM, then each line out of CKBM but those costed "N"
};

// The tables and the stock effect of one document kind, as the kind table gives them.
struct PostingTarget {
    QString headerTable;  // e.g. RKD_ZB
    QString lineTable;    // e.g. RKD_MX
    StockEffect effect = StockEffect::None;
};

// Whether the target names the header and line tables of one document kind of the catalogue; posting
// builds its statements only from such names.
bool isDocumentTarget(const PostingTarget &target);
