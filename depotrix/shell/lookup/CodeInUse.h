#pragma once

#include <QString>
#include <QStringList>

class Database;

// What is done to a saved code: the row deleted, or its code changed.
enum class CodeEdit { Delete, Recode };

// The tables whose `columns` name codes of other rows (a document line's SPBM), in catalogue order.
// They come from the catalogue the program ships: the account set's own copy is data, and a half-made
// set or an import may leave it empty. Tables this account set never created are left out.
QStringList tablesUsingCodes(Database &db, const QStringList &columns);

// Why `code` must stay as it is: at the first table (columns in the order given, tables in catalogue
// order) that holds it, "该[货品]在[入库单明细]中已使用，不能删除！" (or "…不能修改编码！") with `term`
// and the table's display name. Empty when none does. Tells the user nothing.
QString codeInUseRefusal(Database &db, const QStringList &columns, const QString &code, const QString &term,
                         CodeEdit edit);
