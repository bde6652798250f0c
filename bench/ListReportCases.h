#pragma once

class BenchEngine;

// The report cases that hand a large list to the grid, each through the report class and then as
// "<case>_raw", its own statement read forward-only into nothing, the yardstick of the report's
// time; each also tells the peak memory the report's first run adds ("<case>_rss_mib").
namespace ListReportCases {

// running_account_year: the 入库流水帐 of 2024 over an account set PeriodAccountSet generated.
void registerRunningAccount(BenchEngine &engine);
// current_stock_all: the stock summary of every warehouse over an account set GeneratedAccountSet
// generated with 20,000 goods in 20 warehouses.
void registerCurrentStock(BenchEngine &engine);

} // namespace ListReportCases
