#pragma once

#include <QString>

#include <optional>

class Database;
class MessageSink;

// Before a code is deleted: whether a catalogued table (GG_TB_MX lists its columns) holds `code` in a
// column named `column`. At the first such table in catalogue order the user is told where, e.g.
// "该[货品]在[入库单明细]中已使用，不能删除！", and the result is true.
bool isCodeInUse(Database &db, MessageSink &messages, const QString &column, const QString &code, const QString &term);

// The display name of the first catalogued table (in catalogue order) that holds `code` in a column
// named `column`, or nothing when none does. Tells the user nothing.
std::optional<QString> tableUsingCode(Database &db, const QString &column, const QString &code);
