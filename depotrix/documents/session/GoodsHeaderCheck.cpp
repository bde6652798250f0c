/*
 * Checks, in a fixed order, the header of a document built around one goods item and returns the
 * first problem as the column to focus and its message, or nothing when the header passes.
 */
#include "depotrix/documents/session/GoodsHeaderCheck.h"

#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/shell/catalogue/StoredNames.h"

std::optional<LineEntryRules::HeaderProblem> goodsHeaderProblem(DocumentSession &session, const QString &goodsWord,
                                                                const QString &kindWord, const QString &badQuantity)
{
    using HeaderProblem = LineEntryRules::HeaderProblem;
    const QString goods = col::SPBM;
    const CachedDataSet &header = session.header();
    if (header.text(0, goods).trimmed().isEmpty())
        return HeaderProblem{goods, QStringLiteral("还没有填写[") + kindWord + goodsWord + QStringLiteral("]呢！")};
    // Costing by batch is the CB value A in any letter case and with surrounding spaces; only then
    // is an empty batch a problem.
    const bool byBatch = header.text(0, col::CB).trimmed().compare(QStringLiteral("A"), Qt::CaseInsensitive) == 0;
    if (byBatch && header.text(0, col::PH).trimmed().isEmpty())
        return HeaderProblem{col::PH, QStringLiteral("还没有填写[批号]呢！")};
    if (header.decimal(0, col::SL) <= Decimal())
        return HeaderProblem{col::SL, badQuantity};
    const CachedDataSet &lines = session.lines();
    // One line with goods anywhere is enough, and rows left without goods do not count.
    for (int row = 0; row < lines.rowCount(); ++row)
        if (!lines.text(row, goods).trimmed().isEmpty())
            return std::nullopt;
    return HeaderProblem{goods, QStringLiteral("还没有填写") + kindWord + goodsWord + QStringLiteral("明细呢！")};
}
