#pragma once

#include "common/CodeName.h"
#include "depotrix/shell/session/OperatorRights.h"

#include <QList>
#include <QString>

#include <optional>

class Database;

// Reading and writing the rights of employees (BM_YG) and rights groups (BM_QXZ) for the rights
// editor and the login state.

enum class RightsHolder { Employee, Group };

struct HolderRights {
    QString menu;      // QX_CD
    QString doc;       // QX_DJ
    QString warehouse; // QX_CK
    QString other;     // QX_QT
    QString group;     // the employee's QXZ; unused for groups

    bool operator==(const HolderRights &) const = default;
};

// A document kind of the rights page: the three-letter kind code and its name.
struct RightsDocumentKind {
    QString kind;
    QString name;
};

// Employees or groups, by code.
QList<CodeName> loadRightsHolders(Database &db, RightsHolder holder);
// Groups that may be chosen for an employee.
QList<CodeName> loadEnabledGroups(Database &db);
// Kinds listed by the document catalogue, then the opening-stock kind "QCKCD".
QList<RightsDocumentKind> loadDocumentKinds(Database &db);
// Active warehouses by code, names indented four spaces per level.
QList<CodeName> loadRightsWarehouses(Database &db);
// Special rights: key (ZJF) and name, in their BM order.
QList<CodeName> loadSpecialRights(Database &db);

std::optional<HolderRights> loadHolderRights(Database &db, RightsHolder holder, const QString &code);
// Writes the four strings (and an employee's group). With `loaded`, the rights as they were read for
// editing, the holder must still have them: a save another administrator made since, or a holder
// removed since, refuses this one with DbError (RowWriter::staleRowMessage()).
void saveHolderRights(Database &db, RightsHolder holder, const QString &code, const HolderRights &rights,
                      const std::optional<HolderRights> &loaded = std::nullopt);
// Puts the employee into the group with the group's rights, stored at once; returns the new rights.
HolderRights joinGroup(Database &db, const QString &employeeCode, const QString &groupCode);
// Copies the group's stored rights to every employee of the group, in one transaction; returns
// how many employees were updated.
int updateGroupMembers(Database &db, const QString &groupCode);

// Reloads the logged-in employee's rights and the cost hiding that follows from them.
void reloadLoginRights(Database &db, OperatorRights &state);
