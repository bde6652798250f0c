/*
 * Defines three fixed benchmark documents, a 500-line stock-in, a 5,000-line stock-in and a
 * 5,000-line stock-out, each a function-local static built on first call, and writes all three
 * into an account set.
 */
#include "bench/BenchDocuments.h"

#include "bench/GeneratedAccountSet.h"

namespace {

const PostingTarget kStockIn{QStringLiteral("RKD_ZB"), QStringLiteral("RKD_MX"), StockEffect::LinesIn};
const PostingTarget kStockOut{QStringLiteral("CKD_ZB"), QStringLiteral("CKD_MX"), StockEffect::LinesOut};

} // namespace

namespace BenchDocuments {

const BenchDocument &stockIn500()
{
    // Starting goods 0, 10,000 and 20,000 give the goods ranges 0–499, 10,000–14,999 and
    // 20,000–24,999, which never overlap.
    static const BenchDocument document{kStockIn, QStringLiteral("IN500"), 0, 500};
    return document;
}

const BenchDocument &stockIn5000()
{
    static const BenchDocument document{kStockIn, QStringLiteral("IN5000"), 10'000, 5000};
    return document;
}

// Plain lines on each goods item's one batch, as a first-in-first-out split of them would give.
const BenchDocument &stockOut5000()
{
    static const BenchDocument document{kStockOut, QStringLiteral("OUT5000"), 20'000, 5000};
    return document;
}

void addAll(Database &db)
{
    // addDocument writes only the header and line rows, with goods codes taken from each
    // document's index range.
    for (const BenchDocument *document : {&stockIn500(), &stockIn5000(), &stockOut5000()})
        GeneratedAccountSet::addDocument(db, document->target, document->id, document->firstGoods, document->lines);
}

} // namespace BenchDocuments
