/*
 * Builds the fixed list of places the period reports read stock movements from. Each entry pairs a
 * document kind's header table, and its line table when the goods sit on the lines, with a
 * warehouse column, a counting rule and a movement column. Both lists are function-local statics:
 * they are built on the first call and returned by reference after that. postedLinesOnly gives the
 * extra condition an assembly's lines need.
 */
#include "depotrix/reports/PeriodStockKinds.h"

#include "depotrix/documents/KindTraits.h"
#include "depotrix/shell/catalogue/StoredNames.h"

namespace {

// When onLines is false, the line table stays empty, and the engine then takes the goods code from
// the header alias instead of the lines.
PeriodStockSource source(DocumentKind kind, bool onLines, const char *warehouse, StockCount count,
                         StockMovement movement)
{
    const KindTraits &traits = kindTraits(kind);
    return {traits.code,
            traits.headerTable(),
            onLines ? traits.lineTable() : QString(),
            QString::fromLatin1(warehouse),
            count,
            movement};
}

} // namespace

const PeriodStockSource &openingStockSource()
{
    static const PeriodStockSource opening = source(DocumentKind::OpeningStock, true, col::CKBM, StockCount::Opening,
                                                    StockMovement::StockIn);
    return opening;
}

const QList<PeriodStockSource> &periodStockSources()
{
    using C = StockCount;
    using M = StockMovement;
    // Split, assembly and transfer each appear twice because their two sides count in opposite
    // directions, or into different warehouse columns.
    static const QList<PeriodStockSource> sources = {
        source(DocumentKind::StockIn, true, col::CKBM, C::Incoming, M::StockIn),
        source(DocumentKind::Split, true, col::CKBM, C::Incoming, M::SplitResult),
        source(DocumentKind::Assembly, false, col::CKBM, C::Incoming, M::AssemblyProduct),
        source(DocumentKind::Transfer, true, col::DRCKBM, C::Incoming, M::TransferIn),
        source(DocumentKind::StockOut, true, col::CKBM, C::Outgoing, M::StockOut),
        source(DocumentKind::Stocktake, true, col::CKBM, C::SignedPerGoods, M::StocktakeGain),
        source(DocumentKind::Split, false, col::CKBM, C::Outgoing, M::SplitSource),
        source(DocumentKind::Assembly, true, col::CKBM, C::Outgoing, M::AssemblyComponent),
        source(DocumentKind::Transfer, true, col::DCCKBM, C::Outgoing, M::TransferOut),
    };
    return sources;
}

QString postedLinesOnly(const QString &kind, const QString &lines)
{
    if (kind != kindTraits(DocumentKind::Assembly).code)
        return {};
    // A null CB counts as posted, and upper() makes both "n" and "N" leave a line out.
    return QStringLiteral(" and (%1.CB is null or upper(%1.CB) <> 'N')").arg(lines);
}
