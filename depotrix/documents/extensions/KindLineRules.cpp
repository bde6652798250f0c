/*
 * Builds the line rules for a session's kind. The stock-out, transfer and stocktake rules take the
 * session's UI as their batch port. The split and assembly documents also take the session itself.
 * The replenishment rules take only the database, the messages and the goods word.
 */
#include "depotrix/documents/assembly/AssemblyDocument.h"
#include "depotrix/documents/orders/ReplenishmentRules.h"
#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/documents/split/SplitDocument.h"
#include "depotrix/documents/stockout/StockOutRules.h"
#include "depotrix/documents/stocktake/StocktakeRules.h"
#include "depotrix/documents/transfer/TransferRules.h"
#include "depotrix/shell/session/AccountSetSettings.h"

std::unique_ptr<LineEntryRules> lineEntryRulesOf(DocumentSession &session, Database &db,
                                                 const AccountSetSettings &settings, MessageSink &messages)
{
    BatchChoicePort &batches = session.ui();
    switch (session.traits().kind) {
    case DocumentKind::StockOut:
        return std::make_unique<StockOutRules>(db, settings, messages, batches);
    case DocumentKind::Transfer:
        return std::make_unique<TransferRules>(db, settings, messages, batches);
    case DocumentKind::Stocktake:
        return std::make_unique<StocktakeRules>(db, settings, messages, batches);
    case DocumentKind::Replenishment:
        // Replenishment gets no batch port, so its rules cannot ask batch questions.
        return std::make_unique<ReplenishmentRules>(db, messages, settings.goodsWord);
    case DocumentKind::Split:
        return std::make_unique<SplitDocument>(session, db, settings, messages, batches);
    case DocumentKind::Assembly:
        return std::make_unique<AssemblyDocument>(session, db, settings, messages, batches);
    case DocumentKind::OpeningStock:
    case DocumentKind::PurchaseOrder:
    case DocumentKind::PurchaseRequest:
    case DocumentKind::StockIn:
        break;
    }
    // Reached by the stock-in, opening stock and order kinds, which get null.
    return nullptr;
}
