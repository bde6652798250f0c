#pragma once

#include "depotrix/shell/data/CachedDataSet.h"

#include "common/Decimal.h"

#include <QString>
#include <QStringList>

#include <memory>

class Database;
class GoodsChoosers;
class MemoryRowSource;
class MessageSink;
struct LoginState;

// The operator's label list (SP_BQDY, ID = the operator's code): goods lines with the number of
// labels each. Filled by hand, from a warehouse's stock or from the chosen lines of a stock-in; saved
// and deleted as a whole, one transaction each, never touching another operator's list. Bar codes
// typed or generated here are the goods' own (BM_SP.TM), so they need the right SPTZ and may not be
// another goods item's.
//
//     GoodsLabelList labels(db, state, messages, choosers);
//     labels.load();
//     const int row = labels.rows().appendRow();
//     labels.lookUpGoods(row, "6901", "01");      // goods columns, SL := stock (at least 1)
//     labels.save(false);
//     auto sheet = labels.printRows();             // each line SL times
class GoodsLabelList {
public:
    // More labels than this in one print are asked about first.
    static constexpr int kLargePrint = 10000;

    GoodsLabelList(Database &db, const LoginState &state, MessageSink &messages, GoodsChoosers &choosers);

    CachedDataSet &rows() { return m_rows; }
    // Reads the operator's list.
    bool load();
    // The category box: the enabled goods categories with indented names, "全部" ("%") first.
    void loadCategoryChoices(CachedDataSet &categories);

    // Fills line `row` with the goods item a typed text (bar code, code or initials) names; with
    // `fromPicker` the text is a goods code from the picker. SL := the stock in `warehouse` rounded,
    // at least 1.
    bool lookUpGoods(int row, const QString &text, const QString &warehouse, bool fromPicker = false);
    // "提取": a line per stock row (batch) of the warehouse, zero and negative ones included, of the
    // category and its sub-categories ("%" or empty: all).
    bool fillFromStock(const QString &warehouse, const QString &category);
    // A line per chosen (FLAG "T") line of stock-in `number`, SL := its quantity rounded.
    bool fillFromStockIn(const QString &number);

    // A bar code typed into line `row`: written into the goods item at once.
    bool enterBarcode(int row, const QString &barcode);
    // "生成": after the question, a generated bar code for every line, written into the goods items
    // and the list saved, all in one transaction.
    bool generateBarcodes();

    // Numbers the lines 1, 2, 3… and writes the list; "保存成功！" unless silent.
    bool save(bool silent);
    // "删除": after the question, the whole list.
    bool deleteAll();
    // The rows a label sheet prints: each line SL times (none for SL 0 or less), without the columns the
    // operator may not read (the price, without the cost right). Nothing when the user
    // declined a very large print or the list could not be saved.
    std::unique_ptr<MemoryRowSource> printRows();

    // The number of labels for a quantity: rounded half away from zero.
    static int labelCount(Decimal quantity);

private:
    void appendGoodsLine(const QSqlRecord &goods, int labels);
    void takeGoods(int row, const QSqlRecord &goods, int labels);
    void writeList();
    bool refusesBarcodes();

    Database &m_db;
    const LoginState &m_state;
    MessageSink &m_messages;
    GoodsChoosers &m_choosers;
    CachedDataSet m_rows;
};
