#pragma once

#include "depotrix/accounts/transfer/TableFiles.h"

#include <QStringList>

#include <functional>

class Database;
class MessageSink;
struct OperatorRights;

// Copies of whole account-set tables in files, one file a table (数据导入导出).
namespace TableTransfer {

// The catalogue columns the table really has, without plain passwords.
CatalogueTable transferColumns(Database &db, const QString &table);

// Writes the table's rows to its file in `folder`. Throws on failure; an older file stays then.
void exportTable(Database &db, const QString &table, const QString &folder, TableFileKind kind);

// Reads the table's file from `folder` into the table in one transaction (replace: after deleting
// its rows), so a failure leaves the table as it was; columns are matched by name, ignoring case (a
// dBASE name cut to 10 characters finds its column), and columns the file lacks keep their defaults.
// A table that onlyAdministratorImports is imported only `byAdministrator` (otherwise refused,
// unchanged). Password columns are never written: in replace mode a row whose
// key was there before keeps its stored password, other rows get none, and a settings table left
// without a row for its password is refused. Returns false, changing nothing, when the file is
// missing. Throws with the table, row and reason on failure.
bool importTable(Database &db, const QString &table, const QString &folder, TableFileKind kind, bool replace,
                 bool byAdministrator);

enum class Operation { Append = 0, Replace = 1, Export = 2 };

struct Request {
    QStringList tables; // in list order
    QString folder;
    Operation operation = Operation::Export;
    TableFileKind kind = TableFileKind::Sqlite;
};

// "开始": checks the folder and the right (SJOUT to export, SJIN to import; importing a table that
// onlyAdministratorImports needs the administrator), asks, then runs table
// by table and reports "导出成功！"/"导入成功！" or the first failure, which stops the run; tables
// done before it keep their result. `progress` hears the number of tables done. True when all ran.
bool run(Database &db, const OperatorRights &state, MessageSink &messages, const Request &request,
         const std::function<void(int done)> &progress = {});

} // namespace TableTransfer
