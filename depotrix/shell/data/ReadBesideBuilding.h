#pragma once

#include "common/SqlCondition.h"

#include <functional>

class Database;
class Progress;
class ReadRow;

// Reads a big result as ForwardReader does while `build` makes the shown rows of it: the rows are
// read (and the driver turns them into values) on the calling thread, and handed over in batches to
// a second thread that runs `build` on each, in the rows' order, one after the other. A report then
// takes about as long as reading its rows, not that and the building after each other.
//
// `build` runs on the second thread: it may touch only what it is given and what nothing else touches
// until this returns. Returns false once the user cancelled through `progress` (build has then seen
// only the first rows). Throws DbError, or what build threw; the second thread has ended either way.
// Only the first `columns` values of each row are handed over, when given: turning a value the
// building never looks at into a Qt value costs the reading thread as much as any other.
bool readBesideBuilding(Database &db, const SqlStatement &statement, Progress *progress,
                        const std::function<void(const ReadRow &)> &build, int columns = -1);
