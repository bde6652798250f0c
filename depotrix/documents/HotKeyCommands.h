/*
 * Integer ids of document-form commands, matched against the XH values stored in GG_KEY_HOT, so a
 * changed value no longer meets its stored binding. They are grouped by hundreds: 1xx focus header
 * fields, 2xx the split and assembly header goods, 3xx the scan box, remark and goods column, 4xx
 * pickers and tools, 5xx audit, 7xx navigation and 8xx line deletion.
 */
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
// The split's source goods and the assembly's product, in the header.
constexpr int FocusSplitSource = 201;
constexpr int FocusSplitSourceBatch = 202;
constexpr int FocusSplitSourceQuantity = 203;
constexpr int FocusAssemblyProduct = 211;
constexpr int FocusAssemblyProductBatch = 212;
constexpr int FocusAssemblyProductQuantity = 213;
constexpr int FocusScanBox = 301;
constexpr int FocusRemark = 352;
// Each kind lists in KindTraits the ids it dispatches.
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
