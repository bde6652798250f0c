#pragma once

#include "depotrix/shell/catalogue/StoredNames.h"
#include <QString>

class CachedDataSet;
class Database;
class MessageSink;

// "简拼" buttons: after the user confirms, recomputes the initials column from the name column of
// every row the dataset holds (the current page of a paged form) and saves them in one transaction.
// On failure nothing is written, the edited initials stay in the grid and the user is told why.
// Returns true when saved.
bool rebuildPinyin(Database &db, CachedDataSet &dataSet, MessageSink &messages, const QString &nameField = col::MC,
                   const QString &initialsField = col::JP);
