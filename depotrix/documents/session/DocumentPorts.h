#pragma once

#include "depotrix/documents/fifo/FifoAllocation.h"
#include "depotrix/documents/KindTraits.h"
#include "depotrix/documents/session/GoodsLookup.h"
#include "depotrix/documents/session/PartnerLookup.h"

#include <QList>
#include <QString>

#include <optional>

class Database;
struct LoginState;

// The batch picker: the in-stock batches of one goods item in one warehouse, oldest first; answered
// by a dialog in the windows and from a table in tests.
class BatchChoicePort {
public:
    virtual ~BatchChoicePort() = default;
    // The batch chosen with its cost (taken as it is, even 0), nothing when cancelled.
    virtual std::optional<BatchStock> chooseBatch(const QString &warehouse, const QString &goods) = 0;
};

// The choices a document asks its user for beyond Yes/No: answered by dialogs in the windows and
// from a table in tests. The batch a kind's line rules ask for is one of them.
class DocumentUiPort : public BatchChoicePort {
public:
    // Several goods match what was typed or scanned: the code of the one chosen, nothing when cancelled.
    virtual std::optional<QString> chooseAmongGoods(const QList<GoodsRow> &matches) = 0;
    // Nothing matched and the user wants to add goods now: the code of the goods added, nothing when
    // cancelled.
    virtual std::optional<QString> addNewGoods() = 0;
    // Several partners match what was typed: the code of the one chosen, nothing when cancelled.
    virtual std::optional<QString> chooseAmongPartners(const QList<PartnerRow> &matches) = 0;
};

// The goods of `matches` the user means: the only one, or the one chosen among several; nothing when
// none matched or the choice was cancelled.
std::optional<GoodsRow> pickOneGoods(DocumentUiPort &ui, const QList<GoodsRow> &matches);

// How an audit or its cancel ended.
struct AuditOutcome {
    bool done = false;
    // The line number (XH; 0: the header's goods) whose stock would fall below zero: the form makes
    // it current, since the refusal speaks of "当前行".
    std::optional<int> shortLine;
};

// Audits a saved document and cancels its audit: flips SH and posts or reverses the stock in one
// transaction of its own, refusing when SH is no longer what the session saw. Tells the user of
// its outcome itself; on failure nothing is written.
class DocumentAuditor {
public:
    virtual ~DocumentAuditor() = default;
    virtual AuditOutcome audit(Database &db, const KindTraits &traits, const QString &number,
                               const LoginState &state) = 0;
    virtual AuditOutcome cancelAudit(Database &db, const KindTraits &traits, const QString &number,
                                     const LoginState &state) = 0;
};
