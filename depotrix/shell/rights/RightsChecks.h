#pragma once

#include "common/SqlCondition.h"
#include "depotrix/shell/catalogue/RightKeys.h"
#include "depotrix/shell/session/OperatorRights.h"

#include <QString>

class Database;
class MessageSink;

// The checks every form makes before an action. A "lacks" routine returns true when the right is
// missing (after telling the user, where it takes a MessageSink); the administrator
// (OperatorRights::isAdministrator) passes all.

// Silent checks against the rights loaded at login.
bool lacksMenuRight(const OperatorRights &state, const QString &menuKey);
bool lacksOtherRight(const OperatorRights &state, const QString &key);
bool lacksWarehouseRight(const OperatorRights &state, const QString &warehouseCode);
// Whether cost prices and amounts are hidden: lacking the special right SEE_CB.
bool hidesCosts(const OperatorRights &state);

// The refusal of a menu item: "对不起，您没有[title]操作权限！..." with the warning icon.
void refuseMenuItem(const QString &title, MessageSink &messages);

// Menu right read afresh from the employee's row, so a right changed since the login counts at
// once; refused: "对不起，您没有[title]操作权限！...". A database error refuses too.
bool lacksMenuRight(Database &db, const OperatorRights &state, const QString &menuKey, const QString &title,
                    MessageSink &messages);

// Document right: the kind is cut before its first "_" ("RKD_ZB" is "RKD"); the action is one of
// "See", "Add", "Delete", "Export", "Print", "OK", "Not OK" (digits 1 to 7 in the rights string).
bool lacksDocRight(const OperatorRights &state, const QString &kind, const QString &action, MessageSink &messages);

// Special right with its refusal message, naming the right by GG_QX.MC. Keys are named through
// rightkey:: (a key written as text fails the right_keys check).
bool lacksOtherRight(Database &db, const OperatorRights &state, const QString &key, MessageSink &messages);

// Limits rows to the warehouses the operator may see: "" for the administrator,
// " and CKBM in (?, ?, ..., ?)" with the codes and "%" (the all-warehouses entry) bound, and
// " and 1=2 " for an operator without warehouse rights. `field` may be qualified ("Z.CKBM");
// `conjunction` is "and" or "or". Throws DbError for anything else, as those are program faults.
SqlCondition warehouseRightFilter(const OperatorRights &state, const QString &field,
                                  const QString &conjunction = QStringLiteral("and"));
SqlCondition warehouseRightFilter(const QString &warehouseRights, bool administrator, const QString &field,
                                  const QString &conjunction = QStringLiteral("and"));
