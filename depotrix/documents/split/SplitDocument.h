#pragma once

#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/documents/session/LineEntryRules.h"
#include "depotrix/documents/stockout/StockOutRules.h"

#include <QString>

#include <optional>

class Database;
class MessageSink;
struct AccountSetSettings;

// The split document's own rules over a DocumentSession of the kind "CLD": the header holds the
// source goods with its batch, quantity, cost price and amount; the lines are built from the source's
// split definition (SP_SPLIT), never entered by hand, and carry the source amount by their cost
// shares. The line amounts always add up to the header amount: the current line takes the rounding
// residue.
//
//     SplitDocument &split = session.kindRules<SplitDocument>();   // a session of the kind "CLD" has it
//     session.open(number);
//     split.chooseSource("X100", GoodsMatch::CodeBarcodeOrInitials);   // quantity 1, lines built
//     split.enterQuantity("3");
//     session.audit();
class SplitDocument : public LineEntryRules {
public:
    SplitDocument(DocumentSession &session, Database &db, const AccountSetSettings &login, MessageSink &messages,
                  BatchChoicePort &batches);

    DocumentSession &session() { return m_session; }

    // The source goods: an enabled goods item with stock in the warehouse (any goods while negative
    // stock is allowed), its oldest batch (batch goods) at that row's cost, quantity 1; then the
    // lines are built. True when the header took goods (with or without lines).
    bool chooseSource(const QString &text, GoodsMatch match);
    // A batch typed for a source costed by batch: its stock cost, or the goods price when that is 0.
    bool enterBatch(const QString &batch);
    // The batch picker: the chosen batch at its cost as it stands.
    bool pickBatch();
    // The split quantity: above 0, and no result line may round to quantity 0.
    bool enterQuantity(const QString &text);
    // The line the user stands on: it takes the rounding residue of line edits.
    void setCurrentLine(int row) { m_currentLine = row; }

    // ---- LineEntryRules
    std::optional<bool> typed(DocumentSession &session, int row, const QString &field, const QString &text) override;
    std::optional<QList<GoodsRow>> goodsMatches(DocumentSession &session, const QString &text,
                                                GoodsMatch match) override;
    void goodsFilled(DocumentSession &, int) override {}
    // The source, its batch, its quantity and at least one line.
    std::optional<HeaderProblem> headerProblem(DocumentSession &session) override;

private:
    bool editable() const;
    QString warehouse();
    bool isBatchSource();
    void setHeader(const char *column, const QVariant &value);
    Decimal header(const char *column);
    bool setSourcePrice(Decimal price);
    // Builds the lines from the definition; false when there is none or a line rounds to 0.
    bool buildLines();
    bool recalculate();
    void absorbResidue(int current);
    void refuseZeroLine(int line);

    DocumentSession &m_session;
    Database &m_db;
    const AccountSetSettings &m_login;
    MessageSink &m_messages;
    BatchChoicePort &m_batches;
    int m_currentLine = 0;
};
