#pragma once

#include "depotrix/shell/data/FieldSchema.h"
#include "depotrix/shell/data/RowStore.h"

#include <QString>
#include <QStringList>

class Database;

// Where a dataset's rows are saved: the table, the fields that find a row again (by their loaded
// values), and the fields an update also requires to hold their loaded values, changed or not
// (fields a written value is derived from; fields the dataset lacks are ignored).
struct SaveTarget {
    QString table;
    QStringList keyFields;
    QStringList requiredUnchanged;
};

// Writes the pending rows of `rows` to the target table through RowWriter: deletions, then the
// changed stored fields of modified rows, then the non-null stored fields of inserted rows; transient
// rows never. A modified row whose new key another row still holds is deleted as read and inserted
// again, when the dataset holds every column of its table. Every number to be written is checked first
// (checkNumbersFit). An update names its row by the key, the required fields and the loaded values of what it changes;
// a delete by every loaded field the catalogue knows as a column of the table. Throws DbError (a row another operator
// changed or deleted, a table or key that is missing); the caller's transaction keeps it all or nothing.
void writeRowChanges(Database &db, const FieldSchema &fields, const RowStore &rows, const SaveTarget &target);

// Throws DbError "[caption]的值[value]超出允许范围！" for the first number a save of `rows` would write
// that its column cannot hold exactly on both engines (fitsField): a value the program derived (an
// amount, a total) is refused like a typed one, before any row is written. writeRowChanges checks
// its own rows first; a save of several datasets checks them all before it writes any.
void checkNumbersFit(const FieldSchema &fields, const RowStore &rows);
