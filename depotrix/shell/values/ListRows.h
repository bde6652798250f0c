#pragma once

class CachedDataSet;
class QString;
struct OperatorRights;

// Rows that lists show but never write.

// For mode "ALL": the whole-list choice (BM "%", MC "全部") at the top, the list sorted by code.
void addWholeListRow(CachedDataSet &list, const QString &mode);
// A tree table's list (BM_SPLB ...) for a choice box: every name MC indented by its level CC, shown
// but never written; with mode "ALL" also the whole-list choice, as addWholeListRow.
void indentTreeNames(CachedDataSet &tree, const QString &mode);
// While the administrator is logged in, lists the administrator among the employees, so documents can
// name the administrator as their handler.
void addAdministratorRow(CachedDataSet &employees, const OperatorRights &state);
