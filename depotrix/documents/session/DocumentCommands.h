#pragma once

// The hot-key commands of document forms (GG_KEY_HOT.XH).
namespace DocumentCommand {
constexpr int FocusNumber = 101;
constexpr int FocusDate = 102;
constexpr int FocusWarehouse = 111;
constexpr int FocusPartner = 121;
constexpr int FocusStockInKind = 122;
constexpr int FocusStockOutKind = 123;
constexpr int FocusSourceWarehouse = 131;
constexpr int FocusTargetWarehouse = 132;
constexpr int FocusHandler = 161;
constexpr int FocusScanBox = 301;
constexpr int FocusRemark = 352;
constexpr int FocusGoodsColumn = 361;
constexpr int PickPartner = 401;
constexpr int PickGoods = 402;
constexpr int PickBatch = 403;
constexpr int ShowGoodsPicture = 404;
constexpr int FindGoodsLine = 405;
constexpr int PrintFormatSetup = 421;
constexpr int Audit = 501;
constexpr int CancelAudit = 502;
constexpr int PriorDocument = 701;
constexpr int NextDocument = 702;
constexpr int DeleteLine = 801;
} // namespace DocumentCommand

// Where a document form stands.
enum class DocumentState {
    NoDocument,  // nothing open: only the number box and the tools that need no document act
    New,         // opened on a free number; exists only in memory until the first save
    Saved,       // stored, not audited: everything editable
    Audited,     // stored and audited: only the remark changes; save, print, export, cancel audit
};

// Whether a hot-key command acts in `state`: 101, 421, 701 and 702 always; 404 and 405 with a
// document; 501 (audit) with a document that is not audited, 502 (cancel the audit) with an audited
// one; all others with a document that is not audited.
bool commandActsIn(int command, DocumentState state);
