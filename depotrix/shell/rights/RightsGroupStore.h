#pragma once

#include <QString>

class CachedDataSet;
class Database;

// The statements on the rights groups (BM_QXZ) that the groups dialog edits.
namespace RightsGroupStore {

// Every group by code (BM, MC, QY_FLAG); the rows are saved back to BM_QXZ, found by BM.
void load(Database &db, CachedDataSet &groups);
// Whether a stored group has `code`.
bool codeTaken(Database &db, const QString &code);
// The code for a group appended after the grid's last row (`lastGridCode`, empty when the grid is
// empty): "01" for the first, then the largest code plus one; empty when none can be proposed.
QString proposeCode(Database &db, const QString &lastGridCode);

} // namespace RightsGroupStore
