/*
 * Sets up the editor of GG_HZ. The constructor declares the two columns whose titles can be
 * edited, and load reads every row in character order and names HZ as the key by which saved rows
 * are found again.
 */
#include "depotrix/masterdata/PinyinTableEditor.h"

#include "depotrix/shell/catalogue/StoredNames.h"

#include "common/Database.h"

PinyinTableEditor::PinyinTableEditor(Database &db, MessageSink &messages) : EditedTable(db, messages)
{
    rows().addField({.name = col::HZ, .label = QStringLiteral("汉字"), .size = 1, .editableTitle = true});
    rows().addField({.name = col::SZM, .label = QStringLiteral("首字母"), .size = 1, .editableTitle = true});
}

void PinyinTableEditor::load()
{
    rows().load(db(), QStringLiteral("SELECT HZ, SZM FROM GG_HZ ORDER BY HZ"));
    rows().setUpdateTable(tbl::GG_HZ, {col::HZ});
}
