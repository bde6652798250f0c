#pragma once

#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/excel/ExcelExport.h"
#include "depotrix/shell/printing/TablePrint.h"

#include <QDate>

class Database;
class MessageSink;

// The system log (GG_LOG) of one period as the log window lists it: read-only, newest first.
class SystemLog : public CachedDataSet {
public:
    SystemLog(Database &db, MessageSink &messages, QObject *parent = nullptr);

    // "汇总": the entries from the first day's 00:00:00 to the last day's 23:59:59; the period is
    // remembered for the print. A failure is told and leaves the list closed.
    bool query(const QDate &from, const QDate &to);
    // Whether a list was opened (printing and exporting need one).
    bool isOpen() const { return m_open; }
    const QDate &from() const { return m_from; }
    const QDate &to() const { return m_to; }

    // "清空": after the user confirms, deletes every entry and reads the period again. True when the
    // log was cleared.
    bool clearAll();

private:
    Database &m_db;
    MessageSink &m_messages;
    QDate m_from;
    QDate m_to;
    bool m_open = false;
};

// The print of the listed entries: titled with the window caption and the server date as yyyymmdd,
// the period above the table, the day it was printed below, on A4.
TablePrintRequest systemLogPrintRequest(const QString &caption, const QDate &serverDate, const QDate &from,
                                        const QDate &to);
// The export's title: the window caption and the server date as yyyymmdd, in 黑体 18.
ExcelTitle systemLogExcelTitle(const QString &caption, const QDate &serverDate);
