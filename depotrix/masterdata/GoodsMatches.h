#pragma once

#include <QString>

#include <functional>
#include <optional>

class CachedDataSet;
class Database;
struct LoginState;

// Goods rows (BM_SP) that a typed code, bar code or initials matched, in category and code order;
// disabled goods included. `exactCode` matches the code alone.
void loadGoodsMatches(Database &db, CachedDataSet &matches, const QString &text, bool exactCode = false);

// Several matches: the user picks one. Shows `choose` only for two rows or more (with the warning
// beep when the account set allows it); at its first use the rows get the labels of the choice
// list and every other field is hidden. Returns the chosen row, or nothing when the user cancelled,
// the rows then being dropped. One row or none returns row 0 without asking.
std::optional<int> resolveGoodsMatches(CachedDataSet &matches, const LoginState &state,
                                       const std::function<std::optional<int>(CachedDataSet &)> &choose,
                                       const std::function<void()> &beep = {});
