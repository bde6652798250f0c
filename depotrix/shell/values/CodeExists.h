#pragma once

#include <QString>

class Database;
class MessageSink;

// True, after telling the user "该编码已存在!", when `table` already has a row with the code `code`.
// The table must be a table of the account-set catalogue; anything else is refused with DbError.
bool codeExists(Database &db, const QString &table, const QString &code, MessageSink &messages);
