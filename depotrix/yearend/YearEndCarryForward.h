#pragma once

#include "depotrix/shell/numbering/DocNumbering.h"

#include <QString>
#include <QStringList>

class Database;
class MessageSink;

// The year-end step that begins a new business year: the stock of every warehouse as at 31 December
// becomes an audited opening-stock document dated 1 January of the next year. The documents do not
// post, because the stock table already holds these quantities.
class YearEndCarryForward {
public:
    // `priceDecimals`: the places of an average cost the year's end left (GG_TB_XS).
    YearEndCarryForward(Database &db, NumberingContext context, int priceDecimals, MessageSink &messages);

    // The year offered first: the one before the server's.
    static int defaultYear(const QDate &serverDate) { return serverDate.year() - 1; }

    // Carries the stock of `yearText` forward once `backupFile` (the backup written just before)
    // passes the backup check. Every stock row whose quantity or value was not zero at the year's end
    // becomes a line, with its batch and the goods' costing flag, so batch-costed goods keep their
    // batches: today's row less what the audited documents dated after the year moved. The look for
    // an earlier carry-forward, the stock read and the write are one transaction that keeps other
    // writers out; a carry-forward another operator wrote after the question refuses this one. Their
    // numbers stay used when it fails. True on success, after "帐套结转成功！".
    bool run(const QString &yearText, const QString &backupFile);

    // The numbers of the documents the last successful run wrote, one per warehouse with stock.
    const QStringList &documents() const { return m_documents; }

private:
    bool backupPasses(const QString &backupFile);
    void keepNumberUsed(const QString &number);

    Database &m_db;
    NumberingContext m_context;
    int m_priceDecimals;
    MessageSink &m_messages;
    QStringList m_documents;
};
