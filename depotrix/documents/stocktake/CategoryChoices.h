#pragma once

class CachedDataSet;
class Database;

// The category box of the stocktake and the missed-goods list: the active goods categories (BM_SPLB)
// indented by level, "全部" (code "%") first.
void loadCategoryChoices(Database &db, CachedDataSet &categories);
