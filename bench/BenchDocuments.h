#pragma once

#include "depotrix/documents/posting/PostingTarget.h"

#include <QList>
#include <QString>

class Database;

// The documents the posting benchmarks audit and cancel, each on goods of its own.
struct BenchDocument {
    PostingTarget target;
    QString id;
    int firstGoods;
    int lines;
};

namespace BenchDocuments {

const BenchDocument &stockIn500();
const BenchDocument &stockIn5000();
const BenchDocument &stockOut5000();

void addAll(Database &db);

} // namespace BenchDocuments
