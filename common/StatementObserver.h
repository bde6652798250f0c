#pragma once

#include <QString>
#include <QVariantList>

#include <functional>

// Is told every statement a Database runs on the calling thread, with its values, just before it
// runs: the benchmarks record a piece of work's statements to replay them with nothing around.
// Empty: nobody is told.
using StatementObserver = std::function<void(const QString &sql, const QVariantList &params)>;
void observeStatements(StatementObserver observer);
