#pragma once

#include "depotrix/documents/session/DocumentPorts.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/excel/ExcelRowImport.h"

#include <QString>

class Database;
class MessageSink;
struct AccountSetSettings;

// The stocktake preparation list of one warehouse (PDD_FB): the goods counted so far and how many,
// collected by scanning, typing, a counting device's file or the Excel row import. The same goods
// may stand in several rows (counted at several places); the stocktake sums them. Nothing is written
// before save().
//
//     PreparationList list(db, login, messages, ui, QStringLiteral("01"));
//     list.load();
//     list.scan(QStringLiteral("6901234567892"), 0);   // a new row, or +1 on the goods' row
//     list.save();
class PreparationList {
public:
    enum class Entry {
        Picked,  // a code chosen in the goods picker
        Typed,   // text typed into the code column: code, bar code or initials
        Scanned, // the scan box: adds 1 to a row of the same goods
    };

    PreparationList(Database &db, const AccountSetSettings &login, MessageSink &messages, DocumentUiPort &ui,
                    QString warehouse);

    CachedDataSet &rows() { return m_rows; }
    const QString &warehouse() const { return m_warehouse; }
    void load();
    bool hasPendingChanges() const { return m_rows.hasPendingUpdates(); }

    // A new row at the end, numbered after the others.
    int appendRow();
    // Goods found by `text` go into `currentRow` (Picked, Typed) or, scanned, onto the row already
    // holding them (+1) or a new row. Not found: "无符合条件的<货品>！" and nothing changes. Returns the
    // row filled, -1 for none.
    int enterGoods(const QString &text, Entry entry, int currentRow);
    // The quantity box corrects the last scan: the row's count loses what the box held on entering
    // and gains what it holds now. A text that is no number is refused (told) and changes nothing.
    bool correctQuantity(int row, Decimal remembered, const QString &typed);
    // Rows without goods are dropped; new rows are numbered after the highest number the warehouse's
    // list holds, in list order, and only inserted, changed and deleted rows are written, in one
    // transaction: "保存成功！" or "保存失败！原因：..." (also when another counter changed or removed
    // a row this list changes or removes meanwhile; the edits stay).
    bool save();
    // Asks "您确信要清空盘点准备表吗?" and drops every row (written by the next save).
    bool clear();
    // A counting device's file (.xlsx, .xls, .csv): the list is replaced by one row per counted bar
    // code. The first bar code without goods stops with "[code],该条码无符合条件的<货品>与之对应！" and
    // the rows read before it stay. Returns the rows added.
    int importDeviceFile(const QString &fileName);
    // `sheetRowNumbers`: the sheet row of each row, to name one that is refused.
    int importDeviceRows(const QList<QVariantList> &sheetRows, const QList<int> &sheetRowNumbers = {});
    // What the Excel row import does to each row it appends: the warehouse and the next number, and
    // a row whose goods code BM_SP does not hold is left out ("<货品>编码[code]不存在").
    RowImportHooks importHooks();
    // After the Excel row import: each row whose goods exist takes their costing flag.
    void refillCosting();

private:
    void fillRow(int row, const QString &code);
    // Runs inside the save's transaction.
    void numberNewRows();

    Database &m_db;
    const AccountSetSettings &m_login;
    MessageSink &m_messages;
    DocumentUiPort &m_ui;
    QString m_warehouse;
    CachedDataSet m_rows;
};
