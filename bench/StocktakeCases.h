#pragma once

class BenchEngine;

// Registers audit_stocktake_20000 on an engine whose account set StocktakeAccountSet generates: a new
// stocktake of the warehouse's 20,000 stock rows through the session as the form drives it (lines
// generated from the book stock, all selected, every tenth count typed, half of them gains and half
// losses), then saved and audited with the book-quantity check on. The whole of it is timed; the
// audit is cancelled afterwards, untimed, so every iteration finds the same stock.
// Also stocktake_count_20000: one count typed into such a sheet, all lines selected, with the peak
// memory the first typed count adds ("stocktake_count_20000_rss_mib").
namespace StocktakeCases {

void registerOn(BenchEngine &engine);

} // namespace StocktakeCases
