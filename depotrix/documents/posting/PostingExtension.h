#pragma once

#include "depotrix/documents/posting/PostingOptions.h"

#include <QString>

#include <functional>

class Database;

// What a kind's audit (cancel) writes besides the stock rows: run by postDocument inside its
// transaction after the stock is posted (also when the poster refused moves, so that its refusals and
// the extension's are told together), and a throw rolls the whole audit back. The lines a
// StockShortage thrown here lists join the poster's refusals in one message.
using PostingExtension =
    std::function<void(Database &db, PostingAction action, const QString &documentId, const PostingOptions &options)>;
