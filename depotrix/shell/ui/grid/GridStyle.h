#pragma once

#include <QString>

class DataGrid;
class Database;
struct LoginState;

// Captions, formats, the operator's stored layout for grid `key` (by column index, with the frozen
// count) and, for an operator without the cost right, cost fields (the fixed list and `extra`)
// concealed for good.
void applyGridStyle(DataGrid &grid, Database &db, const LoginState &state, const QString &key,
                    const QString &extra = {});
