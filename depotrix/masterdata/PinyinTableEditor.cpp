#include "depotrix/masterdata/PinyinTableEditor.h"

#include "common/Database.h"

PinyinTableEditor::PinyinTableEditor(Database &db, MessageSink &messages) : EditedTable(db, messages)
{
    rows().addField({.name = QStringLiteral("HZ"), .label = QStringLiteral("汉字"), .size = 1, .editableTitle = true});
    rows().addField({.name = QStringLiteral("SZM"), .label = QStringLiteral("首字母"), .size = 1, .editableTitle = true});
}

void PinyinTableEditor::load()
{
    rows().load(db(), QStringLiteral("SELECT HZ, SZM FROM GG_HZ ORDER BY HZ"));
    rows().setUpdateTable(QStringLiteral("GG_HZ"), {QStringLiteral("HZ")});
}
