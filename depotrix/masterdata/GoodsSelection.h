#pragma once

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"

#include <QString>
#include <QStringList>

// The goods a picker has chosen so far, kept as the caller's list of codes: the tick of a row is
// whether its code is in the list, so ticks survive paging, category changes and filtering. On
// entry the caller's first two items are options; they are read once and the list starts empty.
//
//     GoodsSelection selection(list);           // {"1", "0"}: new goods, single selection
//     selection.toggle("01010001");             // ticked, in ticking order
//     if (selection.choose(currentCode)) list = selection.codes();
class GoodsSelection {
public:
    // Item 0 is kept as the mode word ("1" new goods for the goods picker, the warehouse for the
    // stock picker); item 1 "0" means single selection.
    explicit GoodsSelection(const QStringList &options);

    const QString &modeWord() const { return m_modeWord; }
    bool isSingle() const { return m_single; }
    const QStringList &codes() const { return m_codes; }
    bool isTicked(const QString &code) const;

    // A click in the selection column: removes a ticked code, appends another. Nothing in single mode.
    void toggle(const QString &code);
    // "全选": every loaded row's code not yet ticked, in row order.
    void tickAll(const QStringList &loadedCodes);
    // "全撤": the loaded rows' codes leave the list; codes ticked on other pages stay.
    void untickAll(const QStringList &loadedCodes);
    // "选中": with nothing ticked the current row's code is taken; ticked rows win over it. True when
    // the dialog may close with the list as its result.
    bool choose(const QString &currentCode);

private:
    QString m_modeWord;
    bool m_single = false;
    QStringList m_codes;
};

// The selection column "选择" (XZ) of a picker's rows: never stored, "T" for a ticked row, hidden
// in single-selection mode.
inline const QString kSelectionField = col::XZ;
DataField selectionField(const GoodsSelection &selection);
// Recomputes the column for every row from the selection (after a load or a tick).
void showSelection(CachedDataSet &rows, const GoodsSelection &selection);
