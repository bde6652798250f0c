#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class Database;

// A year is closed once it has been carried forward: its stock as at 31 December stands in the audited
// opening-stock documents dated 1 January of the next year (the carried opening), and every figure of
// the new year starts from them. That 1 January is the account set's closing date. Nothing may change
// the stock as it stood before it: the audit and the cancel of a document dated earlier, the re-pricing
// of its lines and a stock update from a ledger that ends earlier are refused. Drafts of a closed year
// may still be deleted, or re-dated into the open year and audited there.

// The latest 1 January not after `day` on which audited opening stock is dated: where the figures up
// to `day` start from. None when no such opening exists.
std::optional<QDate> carriedOpeningDay(Database &db, const QDate &day);

// The account set's closing date: the latest carried opening.
std::optional<QDate> closingDate(Database &db);

// Inside the write's transaction, first: refuses with DbError, naming the closed year, when `day` lies
// before the closing date. On PostgreSQL it waits for a carry-forward at work (which keeps the writers
// of QCKCD_ZB out until its commit) and keeps the next one waiting until this transaction ends, so the
// closing date read here stays true for the write.
void refuseClosedDay(Database &db, const QDate &day);

// The same for a document: refuses when the header of `headerTable` dates document `id` before the
// closing date.
void refuseClosedDocument(Database &db, const QString &headerTable, const QString &id);
