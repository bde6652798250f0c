/*
 * Keeps the GG_RJYL tips in an editable cached dataset keyed on ID and writes changes back right
 * after each edit or delete. post applies pending updates only when every changed row has a
 * number. A fresh row therefore stays pending until its ID cell is filled.
 */
#include "depotrix/shell/tools/TipsList.h"

#include "depotrix/shell/catalogue/StoredNames.h"

#include "common/Guarded.h"
#include "common/MessageSink.h"

namespace {

const QString kNumber = col::ID;

} // namespace

TipsList::TipsList(Database &db, MessageSink &messages, QObject *parent)
    : CachedDataSet(parent), m_db(db), m_messages(messages)
{
    setMessageSink(&messages);
    addField({.name = kNumber, .label = QStringLiteral("序号"), .size = 4, .editableTitle = true});
    addField({.name = col::QUESTION, .label = QStringLiteral("常见问题"), .size = 100, .editableTitle = true});
    addField({.name = col::ANSWER, .label = QStringLiteral("回答"), .visible = false});
}

void TipsList::reload()
{
    guarded(m_messages, QStringLiteral("打开"), [this] {
        load(m_db, QStringLiteral("SELECT ID, QUESTION, ANSWER FROM GG_RJYL ORDER BY ID"));
        // Updates go to GG_RJYL keyed on ID, and this is set again after each successful load.
        setUpdateTable(tbl::GG_RJYL, {kNumber});
    });
}

int TipsList::appendTip()
{
    return appendRow();
}

void TipsList::deleteTip(int row)
{
    // A row outside 0..rowCount()-1 is ignored.
    if (row < 0 || row >= rowCount())
        return;
    deleteRow(row);
    post();
}

bool TipsList::post()
{
    if (!hasPendingUpdates())
        return true;
    if (!rowsHaveNumbers())
        return false;
    return guarded(m_messages, QStringLiteral("保存"), [this] { apply(m_db); });
}

bool TipsList::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!CachedDataSet::setData(index, value, role))
        return false;
    // Only edit-role changes trigger a write; changes in other roles just change the cached value.
    if (role == Qt::EditRole)
        post();
    return true;
}

bool TipsList::rowsHaveNumbers() const
{
    // Unchanged rows are skipped, and a number made only of spaces counts as missing. For example,
    // a row appended whose question is typed first still has no ID, so post returns false and
    // nothing is written yet.
    for (int row = 0; row < rowCount(); ++row)
        if (rowState(row) != RowState::Unchanged && text(row, kNumber).trimmed().isEmpty())
            return false;
    return true;
}
