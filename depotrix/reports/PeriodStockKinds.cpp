#include "depotrix/reports/PeriodStockKinds.h"

namespace {

PeriodStockSource source(const char *kind, bool onLines, const char *warehouse, StockCount count, StockMovement movement)
{
    const QString code = QString::fromLatin1(kind);
    return {code, code + QStringLiteral("_ZB"), onLines ? code + QStringLiteral("_MX") : QString(),
            QString::fromLatin1(warehouse), count, movement};
}

} // namespace

const PeriodStockSource &openingStockSource()
{
    static const PeriodStockSource opening =
        source("QCKCD", true, "CKBM", StockCount::Opening, StockMovement::StockIn);
    return opening;
}

const QList<PeriodStockSource> &periodStockSources()
{
    using C = StockCount;
    using M = StockMovement;
    static const QList<PeriodStockSource> sources = {
        source("RKD", true, "CKBM", C::Incoming, M::StockIn),
        source("CLD", true, "CKBM", C::Incoming, M::SplitResult),
        source("ASS", false, "CKBM", C::Incoming, M::AssemblyProduct),
        source("DBD", true, "DRCKBM", C::Incoming, M::TransferIn),
        source("CKD", true, "CKBM", C::Outgoing, M::StockOut),
        source("PDD", true, "CKBM", C::SignedPerGoods, M::StocktakeGain),
        source("CLD", false, "CKBM", C::Outgoing, M::SplitSource),
        source("ASS", true, "CKBM", C::Outgoing, M::AssemblyComponent),
        source("DBD", true, "DCCKBM", C::Outgoing, M::TransferOut),
    };
    return sources;
}
