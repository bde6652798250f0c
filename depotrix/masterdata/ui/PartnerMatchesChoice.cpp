/*
 * Loads the partners of the given codes into a local dataset and lets showPartnerMatches decide
 * whether to ask. When it asks, the goods matches dialog is reused with the partner caption and
 * object name. Afterwards row 0's code is returned; cancelling or an empty dataset gives nothing.
 */
#include "depotrix/masterdata/ui/PartnerMatchesChoice.h"

#include "depotrix/masterdata/PartnerMatches.h"
#include "depotrix/masterdata/ui/GoodsMatchesDialog.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"

std::optional<QString> choosePartnerAmong(Database &db, const QStringList &codes, QWidget *parent)
{
    CachedDataSet matches;
    loadPartnerMatches(db, matches, codes);
    const bool cancelled = showPartnerMatches(db, matches, [parent](CachedDataSet &rows) {
        // The goods matches list is the same list with another caption.
        GoodsMatchesDialog dialog(rows, QString(), parent);
        dialog.setObjectName(QStringLiteral("FormShowWLDW"));
        dialog.setWindowTitle(QStringLiteral("<<往来单位>>选择"));
        const bool chosen = dialog.exec() == QDialog::Accepted;
        return MatchesOutcome{chosen, dialog.currentRow()};
    });
    if (cancelled || matches.rowCount() == 0)
        return std::nullopt;
    // Row 0 is read after showPartnerMatches has handled the dialog's outcome and current row.
    return matches.text(0, col::BM);
}
