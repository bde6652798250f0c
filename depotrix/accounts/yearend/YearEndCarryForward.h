#pragma once

#include "depotrix/shell/numbering/DocNumbering.h"

#include <QString>
#include <QStringList>

class Database;
class MessageSink;

// The year-end step that begins a new business year: the stock of every warehouse becomes an audited
// opening-stock document dated 1 January of the next year. The documents do not post, because the
// stock table already holds these quantities.
class YearEndCarryForward {
public:
    YearEndCarryForward(Database &db, NumberingContext context, MessageSink &messages);

    // The year offered first: the one before the server's.
    static int defaultYear(const QDate &serverDate) { return serverDate.year() - 1; }

    // Carries the stock of `yearText` forward once `backupFile` (the backup written just before)
    // passes the backup check. Every stock row whose quantity or value is not zero becomes a line,
    // with its batch and the goods' costing flag, so batch-costed goods keep their batches. All
    // documents are written in one transaction; their numbers stay used when it fails. True on
    // success, after "帐套结转成功！".
    bool run(const QString &yearText, const QString &backupFile);

    // The numbers of the documents the last successful run wrote, one per warehouse with stock.
    const QStringList &documents() const { return m_documents; }

private:
    bool backupPasses(const QString &backupFile);

    Database &m_db;
    NumberingContext m_context;
    MessageSink &m_messages;
    QStringList m_documents;
};
