#pragma once

class BenchEngine;

// Registers the period report cases on an engine whose account set PeriodAccountSet generates:
// period_month_all, period_year_all, period_year_leaf (stock analysis) and movement_year_all (movement
// report in quantities), each through the report class and then as "<case>_raw", one hand-written
// GROUP BY over the same document rows, the yardstick of the report's time.
namespace PeriodCases {

void registerOn(BenchEngine &engine);
// period_year_all_10k: the stock analysis of 2024 over a set of 10,000 lines, where what a report
// does per goods item weighs more than the reading.
void registerSmallSet(BenchEngine &engine);

} // namespace PeriodCases
