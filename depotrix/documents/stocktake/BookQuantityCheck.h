#pragma once

#include "depotrix/documents/posting/PostingOptions.h"

#include <QString>

class Database;

// The stocktake audit's check that nothing moved the stock since the lines were made: run inside the
// audit's transaction after its stock is posted. Each line's book quantity (ZMSL) must equal its stock
// row's quantity as it was before this audit, the same for every line of one stock row, so two lines
// of one batch are not told apart by their own posting. A changed row throws StockShortage naming the
// line: "当前行<货品>的[帐面数量]发生变化，其值(即当前库存数量)为<n>。..." and the audit rolls back. A cancel
// is not checked.
void checkBookQuantities(Database &db, PostingAction action, const QString &documentId, const PostingOptions &options);
