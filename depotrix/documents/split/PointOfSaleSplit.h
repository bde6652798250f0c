#pragma once

#include "depotrix/documents/split/SplitDocument.h"

#include <QString>

#include <memory>
#include <optional>

// What a split made at the point of sale hands back to the stock-out line it was opened from.
struct SplitResult {
    QString source; // the goods split (SourceSPBM)
    QString result; // the first result line's goods (ResultSPBM)
    QString batch;  // ... and its batch (ResultPH)
};

// The split document as the stock-out opens it for the goods of its current line: a new split in
// the stock-out's warehouse, handled by the current user, with that goods item as its source.
//
// Whenever a dialog opened over it returns (goods picker, batch picker, split definition) while the
// document is still new, the source is entered again from the stock-out line with quantity 1, before
// the returning action goes on; not while a goods lookup of its own is still running, which would
// otherwise start a second lookup in the middle of the first (the match list is such a dialog).
class PointOfSaleSplit {
public:
    PointOfSaleSplit(Database &db, LoginState &login, MessageSink &messages, DocumentUiPort &ui,
                     DocumentAuditor *auditor, const QString &warehouse, const QString &warehouseName,
                     const QString &stockOutGoods);
    ~PointOfSaleSplit();

    DocumentSession &session() { return *m_session; }
    SplitDocument &split() { return *m_split; }

    // Starts the new document and enters the stock-out line's goods as the source.
    bool start();
    // A dialog over this one returned (the activation rule above).
    void returnedFromDialog();
    // A source typed or picked in the dialog.
    bool chooseSource(const QString &text, GoodsMatch match);
    // True when a goods lookup is running (its match list is open).
    bool lookupRunning() const { return m_lookupRunning; }

    // Audit and cancel; on success the result is kept and the dialog closes.
    bool audit();
    bool cancelAudit();
    std::optional<SplitResult> result() const { return m_result; }

private:
    class ReturningUi;
    void keepResult();

    Database &m_db;
    QString m_warehouse;
    QString m_warehouseName;
    QString m_stockOutGoods;
    std::unique_ptr<ReturningUi> m_ui;
    std::unique_ptr<DocumentSession> m_session;
    SplitDocument *m_split; // the session's
    bool m_lookupRunning = false;
    std::optional<SplitResult> m_result;
};

// Hands a split's result back to the stock-out line `currentRow`: a line holding the goods split is
// turned into the first result goods, any other line with goods gets a new line after the others,
// an empty one is filled; the goods come at their stock price and the result's batch is then set
// as if typed. Returns the line filled, -1 when nothing was.
int takeSplitResult(DocumentSession &stockOut, int currentRow, const SplitResult &result);
