#pragma once

class BenchEngine;

// document_open_5000: reading the stock-in of 5,000 lines into a document's header and lines, as
// opening it in its form does, and as "document_open_5000_raw" the same statements replayed.
namespace DocumentOpenCase {

// On an engine whose account set holds the benchmark documents (BenchDocuments).
void registerOn(BenchEngine &engine);

} // namespace DocumentOpenCase
