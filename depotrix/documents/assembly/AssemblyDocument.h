#pragma once

#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/documents/stockout/StockOutRules.h"

#include <QObject>
#include <QString>

#include <optional>

class Database;
class MessageSink;
struct AccountSetSettings;

// The assembly document's own rules over a DocumentSession of the kind "ASS" (numbered as "ZZD"):
// the header holds the product made, the lines the components taken out of the warehouse. Setting
// the product or its quantity rebuilds the components from the assembly definition (SP_ASS), each
// allocated over its batches oldest first, the rest at the goods price without a batch; hand edits
// are then lost. Components are entered by hand as a stock-out takes its lines, except that goods
// without stock keeping ("N") are offered without stock. The header amount is the total of the
// component amounts and the header price that amount per unit.
//
//     AssemblyDocument &assembly = session.kindRules<AssemblyDocument>();   // a session of "ASS" has it
//     session.openNew();
//     assembly.chooseProduct("SET1", GoodsMatch::CodeBarcodeOrInitials);  // quantity 1, components built
//     assembly.enterQuantity("3");
//     session.audit();
class AssemblyDocument : public StockOutRules {
public:
    AssemblyDocument(DocumentSession &session, Database &db, const AccountSetSettings &login, MessageSink &messages,
                     BatchChoicePort &batches);

    DocumentSession &session() { return m_session; }

    // The product: any enabled goods item; a product costed by batch gets today's batch.
    bool chooseProduct(const QString &text, GoodsMatch match);
    // A batch typed for the product is kept only for a product costed by batch.
    bool enterBatch(const QString &batch);
    // The quantity to make; every change rebuilds the components.
    bool enterQuantity(const QString &text);

    // ---- LineEntryRules
    std::optional<QList<GoodsRow>> goodsMatches(DocumentSession &session, const QString &text,
                                                GoodsMatch match) override;
    // The product, its batch, its quantity and at least one line.
    std::optional<HeaderProblem> headerProblem(DocumentSession &session) override;

private:
    bool editable() const;
    QString warehouse();
    bool buildComponents();
    void appendComponent(const QString &goods, const QStringList &names, const QString &costing, const QString &batch,
                         Decimal quantity, Decimal price);
    void updateAmount();

    DocumentSession &m_session;
    bool m_building = false;
    QObject m_connections; // ends the amount's connections to the lines with this object
};
