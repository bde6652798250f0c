/*
 * Copies the lines of a stored document into the open session's lines, row by row, through the
 * session's LineEntry: text columns are set directly, and the remaining columns go to the caller's
 * fill callback for that row.
 */
#include "depotrix/documents/reference/SourceLines.h"

#include "depotrix/documents/session/DocumentSession.h"

#include "common/Database.h"

#include <QSqlQuery>

int copySourceLines(Database &db, DocumentSession &session, const QString &lineTable, const QString &number,
                    const QStringList &texts, const QStringList &values, int currentRow,
                    const std::function<void(int row, const QVariantList &values)> &fill)
{
    // The table and the columns come from the kind table and the callers' constants, never from a user.
    QSqlQuery query = db.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE ID = ? ORDER BY XH")
                                  .arg(texts.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), lineTable),
                              {number});
    CachedDataSet &lines = session.lines();
    LineEntry &entry = session.lineEntry();
    int copied = 0;
    // Recalculation is off while rows are written and turned back on afterwards with one
    // calculate, which also runs when the query found no lines.
    entry.setRecalculation(false);
    while (query.next()) {
        // Only the first copied line is offered currentRow; every later one passes -1 to
        // lineToFill.
        const int row = entry.lineToFill(copied > 0 ? -1 : currentRow);
        for (int i = 0; i < texts.size(); ++i)
            lines.setValue(row, texts[i], query.value(i).toString());
        QVariantList rest;
        for (int i = 0; i < values.size(); ++i)
            rest.append(query.value(int(texts.size()) + i));
        fill(row, rest);
        ++copied;
    }
    entry.setRecalculation(true);
    entry.calculate();
    return copied;
}
