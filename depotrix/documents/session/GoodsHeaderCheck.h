#pragma once

#include "depotrix/documents/session/LineEntryRules.h"

// The header check of a document about one header goods item (the split's source, the assembly's
// product): the goods, a batch when they are costed by batch, a quantity above 0, then at least one
// line with goods. `kindWord` ("拆零", "组装") names the goods in the messages; `badQuantity` is the
// kind's own message for the quantity.
std::optional<LineEntryRules::HeaderProblem> goodsHeaderProblem(DocumentSession &session, const QString &goodsWord,
                                                                const QString &kindWord, const QString &badQuantity);
