/*
 * Keeps the rights groups in an in-memory CachedDataSet with the fields BM, MC and QY_FLAG, and
 * loads and proposes codes through RightsGroupStore. Each database step runs inside guarded(),
 * which reports any failure through the MessageSink. A code typed into BM passes through
 * setData(), where codeTaken() checks it against the other rows and the stored table before the
 * base class accepts it.
 */
#include "depotrix/shell/rights/RightsGroupList.h"

#include "common/Guarded.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/rights/RightsGroupStore.h"

RightsGroupList::RightsGroupList(Database &db, MessageSink &messages, QObject *parent)
    : CachedDataSet(parent), m_db(db), m_messages(messages)
{
    setMessageSink(&messages);
    addField({.name = col::BM, .label = QStringLiteral("编码"), .size = 4, .editableTitle = true});
    addField({.name = col::MC, .label = QStringLiteral("名称"), .editableTitle = true});
    addField({.name = col::QY_FLAG, .kind = FieldKind::Flag, .label = QStringLiteral("启用"), .editableTitle = true});
}

void RightsGroupList::reload()
{
    guarded(m_messages, QStringLiteral("打开权限组"), [this] { RightsGroupStore::load(m_db, *this); });
}

int RightsGroupList::appendGroup()
{
    int row = -1;
    guarded(m_messages, QStringLiteral("新增"), [this, &row] {
        // The proposal is seeded with the grid's last code, not its largest; an empty grid passes
        // an empty string.
        const QString last = rowCount() > 0 ? text(rowCount() - 1, col::BM) : QString();
        const QString proposal = RightsGroupStore::proposeCode(m_db, last);
        // The row is appended only after a code has been proposed, so a failed proposal appends
        // nothing and leaves row at -1.
        row = appendRow();
        setValue(row, col::BM, proposal);
        setValue(row, col::QY_FLAG, QStringLiteral("T"));
    });
    return row;
}

bool RightsGroupList::save(const std::function<void(int row)> &showRow)
{
    // All rows are checked before anything is written, so one blank code stops the whole save.
    for (int row = 0; row < rowCount(); ++row) {
        if (text(row, col::BM).trimmed().isEmpty()) {
            if (showRow)
                showRow(row);
            m_messages.warn(QStringLiteral("当前行[编码]还没有填呢！"), kNoticeCaption);
            return false;
        }
    }
    if (!guarded(m_messages, QStringLiteral("保存"), [this] { apply(m_db); }))
        return false;
    m_messages.info(QStringLiteral("保存成功！"));
    return true;
}

bool RightsGroupList::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only EditRole edits of the BM column are screened; every other role and column goes straight
    // to the base class.
    if (role == Qt::EditRole && index.column() == fieldIndex(col::BM) && codeTaken(index.row(), value.toString()))
        return false;
    return CachedDataSet::setData(index, value, role);
}

bool RightsGroupList::codeTaken(int row, const QString &code)
{
    // An empty code, or the row's own current code ignoring case, is never treated as taken, so
    // typing the same code again is accepted.
    if (code.isEmpty() || code.compare(text(row, col::BM), Qt::CaseInsensitive) == 0)
        return false;
    bool taken = false;
    for (int other = 0; other < rowCount() && !taken; ++other)
        taken = other != row && code.compare(text(other, col::BM), Qt::CaseInsensitive) == 0;
    // The database is asked only when no other row has the code; if that query fails, guarded
    // reports it and the code counts as taken without the duplicate warning.
    if (!taken
        && !guarded(m_messages, QStringLiteral("检查编码"), [&] { taken = RightsGroupStore::codeTaken(m_db, code); }))
        return true;
    if (taken)
        m_messages.warn(QStringLiteral("该编码已存在!"), kNoticeCaption);
    return taken;
}
