#pragma once

#include "depotrix/documents/posting/PostingOptions.h"

#include <QString>

#include <functional>

class Database;

// What a kind's audit (cancel) writes besides the stock rows: run by postDocument inside its
// transaction after the stock is posted, so a throw rolls the whole audit back. A StockShortage
// thrown here names the line to make current as the poster's own does.
using PostingExtension = std::function<void(Database &db, PostingAction action, const QString &documentId,
                                            const PostingOptions &options)>;
