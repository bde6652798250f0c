#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class Database;
class DocumentSession;

// Copies the lines of the document `number`, kept in `lineTable`, into the open document of `session`
// in their order: the first into `currentRow` when that line holds no goods yet, the rest appended.
// A line takes the columns `texts` as they stand; `fill` writes the rest of it from the columns
// `values`, handed over in that order. The recalculation waits until the last line, then the header
// totals are computed once. Returns the number of lines copied.
int copySourceLines(Database &db, DocumentSession &session, const QString &lineTable, const QString &number,
                    const QStringList &texts, const QStringList &values, int currentRow,
                    const std::function<void(int row, const QVariantList &values)> &fill);
