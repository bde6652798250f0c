#pragma once

#include <QString>

#include <functional>

// Opens a goods report for one goods item: "RKJL" its stock-in records, "CKJL" its stock-out
// records, "KCFB" its stock in every warehouse.
using GoodsReportOpener = std::function<void(const QString &report, const QString &code, const QString &name)>;
