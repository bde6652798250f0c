#pragma once

class BenchEngine;

// Registers the period report cases on an engine whose account set PeriodAccountSet generates:
// period_month_all, period_year_all, period_year_leaf (stock analysis) and movement_year_all (movement
// report in quantities), each through the report class and then as "<case>_raw", one hand-written
// GROUP BY over the same document rows, the yardstick of the report's time.
namespace PeriodCases {

void registerOn(BenchEngine &engine);

} // namespace PeriodCases
