#include "depotrix/documents/posting/DocumentPosting.h"

#include "depotrix/documents/posting/ClosedYear.h"
#include "depotrix/documents/posting/DocumentMoves.h"
#include "depotrix/documents/posting/StockPoster.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/values/RoundedQuotient.h"
#include "depotrix/shell/values/Rounding.h"

#include "common/Database.h"
#include "common/DeferredMessageSink.h"
#include "common/Guarded.h"
#include "common/SqlValues.h"
#include "common/StoredFlag.h"

#include <QSqlQuery>

#include <map>

namespace {

// The header's audit state changes before anything is read, and only from the state the action
// starts from: of two sessions auditing one document, the second finds no row to change. On
// PostgreSQL the second waits for the first's commit and then sees its SH.
void claimHeader(Database &db, const PostingTarget &target, PostingAction action, const QString &documentId,
                 const QString &operatorName)
{
    const bool audit = action == PostingAction::Audit;
    const int changed = db.execute(
        QStringLiteral("UPDATE %1 SET SH = ?, SHR = ? WHERE ID = ? AND %2")
            .arg(target.headerTable, audit ? flagOffCondition(col::SH) : flagOnCondition(col::SH)),
        {audit ? QStringLiteral("T") : QStringLiteral("F"), operatorName, documentId});
    if (changed == 1)
        return;
    if (!db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE ID = ?").arg(target.headerTable), {documentId}).isValid())
        throw DbError(QStringLiteral("单据[%1]不存在！").arg(documentId));
    throw DbError(audit ? QStringLiteral("该单已审核通过，不能重复审核！")
                        : QStringLiteral("该单还没有审核，不能取消审核！"));
}

// Lines (or the header's goods, line 0) whose amount was posted otherwise than they hold it keep the
// amount that was posted: a line that took an emptied row's residue, whose price follows it at the
// price places, and a line of no quantity, which moved no value and keeps its price. True when any
// amount changed.
bool writeBackAmounts(Database &db, const PostingTarget &target, const QString &documentId, const DocumentMoves &built,
                      const QList<StockMove> &posted, const PostingOptions &options, MessageSink &warnings)
{
    std::map<int, StockMove> changed;
    for (qsizetype i = 0; i < posted.size(); ++i) {
        const int sign = built.signs[i];
        if (posted[i].amount * sign == built.storedAmounts[i])
            continue;
        StockMove line = posted[i];
        line.quantity = line.quantity * sign;
        line.amount = line.amount * sign;
        changed.insert_or_assign(posted[i].lineNumber, line);
    }
    for (const auto &[lineNumber, line] : changed) {
        const bool priced = !line.quantity.isZero();
        const QString columns = priced ? QStringLiteral("JE = ?, DJ = ?") : QStringLiteral("JE = ?");
        QVariantList values = {QVariant::fromValue(line.amount)};
        if (priced)
            values << QVariant::fromValue(
                roundToDecimals(options.priceDecimals, QStringLiteral("单价"),
                                roundedQuotient(line.amount, line.quantity, options.priceDecimals), warnings));
        values << documentId;
        if (lineNumber == 0)
            db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?").arg(target.headerTable, columns), values);
        else
            db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE ID = ? AND XH = ?").arg(target.lineTable, columns),
                    values + QVariantList{lineNumber});
    }
    return !changed.empty();
}

// The header's total amount ZJE stays the sum of its lines' JE. Split and assembly keep their total
// in the header goods' own JE, written with the lines.
void writeHeaderTotal(Database &db, const PostingTarget &target, const QString &documentId)
{
    if (target.effect == StockEffect::HeaderOutLinesIn || target.effect == StockEffect::HeaderInLinesOut)
        return;
    Decimal total;
    QSqlQuery lines = db.exec(QStringLiteral("SELECT JE FROM %1 WHERE ID = ?").arg(target.lineTable), {documentId});
    while (lines.next())
        total += toDecimal(lines.value(0), 2);
    db.exec(QStringLiteral("UPDATE %1 SET ZJE = ? WHERE ID = ?").arg(target.headerTable),
            {QVariant::fromValue(total), documentId});
}

} // namespace

PostingOutcome postDocument(Database &db, const PostingTarget &target, PostingAction action, const QString &documentId,
                            const PostingOptions &options, MessageSink &messages, const PostingExtension &extension)
{
    const QString operation = operationName(action);
    PostingOutcome outcome;
    DeferredMessageSink warnings;
    {
        BusyScope busy(messages);
        outcome.posted = guarded(messages, operation, [&] {
            if (!isDocumentTarget(target))
                throw DbError(QStringLiteral("无效的单据表：%1/%2").arg(target.headerTable, target.lineTable));
            Transaction tx(db);
            claimHeader(db, target, action, documentId, options.operatorName);
            // A closed year's stock is the next year's opening: its documents no longer move it.
            if (target.effect != StockEffect::None)
                refuseClosedDocument(db, target.headerTable, documentId);
            const DocumentMoves built = readDocumentMoves(db, target, documentId, action);
            // Every refused line is told at once: the moves that would leave stock below zero and what
            // the kind's own check refuses over the whole posting.
            QList<RefusedLine> refused;
            QString advice;
            QList<StockMove> posted;
            try {
                // A mistyped count must never become stock; other documents post whatever goods they name.
                const GoodsCheck goodsCheck = target.effect == StockEffect::SignedDifference
                                                  ? GoodsCheck::KnownGoodsOnly
                                                  : GoodsCheck::AnyCode;
                posted = StockPoster(db, options, goodsCheck).post(built.moves, action, warnings, refused);
            } catch (const StockShortage &unknownGoods) {
                outcome.shortLine = unknownGoods.lineNumber();
                throw;
            }
            if (writeBackAmounts(db, target, documentId, built, posted, options, warnings))
                writeHeaderTotal(db, target, documentId);
            if (extension) {
                try {
                    extension(db, action, documentId, options);
                } catch (const StockShortage &checked) {
                    refused += checked.refusedLines();
                    advice = checked.advice();
                }
            }
            if (!refused.isEmpty()) {
                const StockShortage shortage(refused, advice);
                outcome.shortLine = shortage.lineNumber();
                throw shortage;
            }
            tx.commit();
            outcome.moves = posted;
        });
    }
    if (!outcome.posted)
        return outcome; // what was kept belongs to a posting that no longer exists
    warnings.showIn(messages);
    messages.info(operation + QStringLiteral("成功！"));
    return outcome;
}
