#pragma once

#include "depotrix/masterdata/EditedTable.h"

#include <QString>

class GoodsChoosers;
struct AccountSetSettings;

// What a goods item is split into (SP_SPLIT) or assembled from (SP_ASS).
enum class CompositionKind { Split, Assembly };

// The definition of one goods item: its result (split) or component (assembly) rows, kept in the
// order XH they were entered in. A code typed into a row is looked up among the enabled goods by
// exact code or by a part of the pinyin initials; the goods found fill the row with quantity 1.
// Saving completes empty cost shares of a split (see fillCostShares) and refuses a split whose
// shares do not add up to exactly 100.
//
//     CompositionEditor split(db, messages, login, choosers, CompositionKind::Split, "A001");
//     split.load();
//     split.enterCode(split.appendRow(), "B002");
//     split.save();
class CompositionEditor : public EditedTable {
public:
    CompositionEditor(Database &db, MessageSink &messages, const AccountSetSettings &login, GoodsChoosers &choosers,
                      CompositionKind kind, QString goodsCode);

    CompositionKind kind() const { return m_kind; }
    // "<goods word>拆零定义 － 品名：<name> 单位：<unit>" (组装定义 for an assembly).
    QString caption();
    void load();
    int appendRow();
    // A code typed into `row`: true when goods were found (or chosen among several) and filled in.
    // Nothing found: "无符合条件的<goods word>！" and the row keeps its goods.
    bool enterCode(int row, const QString &text);
    // The goods picker, one goods item: its code entered into `row` (a new row without one).
    bool pickGoods(int row);

    QString codeColumn() const;
    QString quantityColumn() const;

protected:
    void completeRows() override;
    QString rowProblem(int row) const override;
    QString rowsProblem() const override;
    void prepareRowForSave(int row) override;

private:
    QString table() const;
    void describeFields();
    int firstIncompleteRow() const;

    const AccountSetSettings &m_login;
    GoodsChoosers &m_choosers;
    CompositionKind m_kind;
    QString m_goodsCode;
    bool m_filling = false;
};
