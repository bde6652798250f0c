#pragma once

#include "depotrix/masterdata/EditedTable.h"

// The pinyin table GG_HZ "拼音首字": the initial letter (SZM) of a character (HZ) the built-in rules do
// not know. Rows are not checked; an empty or repeated character is the database's to refuse, and
// the whole save is then rolled back. Forms opened after the save use the new initials.
class PinyinTableEditor : public EditedTable {
public:
    PinyinTableEditor(Database &db, MessageSink &messages);

    void load();
    int appendRow() { return rows().appendRow(); }

protected:
    QString rowProblem(int) const override { return {}; }
};
