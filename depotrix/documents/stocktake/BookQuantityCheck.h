#pragma once

#include "depotrix/documents/posting/PostingOptions.h"

#include <QString>

class Database;

// The stocktake audit's check that nothing moved the stock since the lines were made: run inside the
// audit's transaction after its stock is posted. Each line's book quantity (ZMSL) must equal its stock
// row's quantity as it was before this audit, the same for every line of one stock row, so two lines
// of one batch are not told apart by their own posting. The lines and their rows are read in one
// statement. Every changed line is refused in one StockShortage, each told as
// "当前行<货品>的[帐面数量]发生变化，其值(即当前库存数量)为<n>。" and closed once by "建议在该盘点单中取消选择该
// <货品>或重新生成盘点单。"; the audit rolls back. A cancel is not checked.
void checkBookQuantities(Database &db, PostingAction action, const QString &documentId, const PostingOptions &options);
