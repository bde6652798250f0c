#pragma once

class Database;
class DocumentSession;

// Completes the lines an Excel import added to an open stock-in, from `firstRow` on. Each line with
// a goods code (else a bar code) found in BM_SP takes the goods' code, bar code, name, attributes,
// unit and units per package where its own are empty, and the costing CB_FLAG where CB is empty.
// Then, found or not: a quantity without packages gives the packages, packages without a quantity
// give the quantity; a zero price takes the goods' price (0 when not found) and a zero amount is
// quantity x price rounded. No batch is given: lines costed by batch get theirs by hand.
void completeImportedLines(Database &db, DocumentSession &session, int firstRow);
