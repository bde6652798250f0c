/*
 * Holds the save sequence and the code-edit checks that every master-data form shares. save() runs
 * completeRows(), then rowProblem() on each non-transient row, then rowsProblem(), then
 * prepareRowForSave(). It then writes through CachedDataSet::applyAll and passes
 * refuseCodesNowInUse() as a callback for the transaction. A code change is checked twice: once
 * when the user deletes a row or types a code, through refusesCodeEdit(), and again inside the
 * transaction after the writers of codeUsers() are locked out. m_failingRow is shared by save()
 * and the in-transaction check. keepInitialsOfName() hooks the rows' dataChanged signal to keep
 * the initials column filled.
 */
#include "depotrix/masterdata/EditedTable.h"

#include "common/Database.h"
#include "common/DbError.h"
#include "common/Guarded.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"
#include "common/WriterLock.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/lookup/PinyinInitials.h"
#include "depotrix/shell/values/CodeExists.h"

namespace {

// A code edit refused inside the save's transaction, told to the user once it is rolled back: no
// message box waits while other writers are kept out.
struct CodeEditRefused {
    // The refusal text, shown only after applyAll has been left through this exception.
    QString why;
};

} // namespace

EditedTable::EditedTable(Database &db, MessageSink &messages) : m_db(db), m_messages(messages)
{
    // Messages raised by the rows go to the same sink as the form's own messages.
    m_rows.setMessageSink(&m_messages);
}

EditedTable::~EditedTable() = default;

bool EditedTable::save(bool silent)
{
    // Cleared first, so that a row from an earlier failed save is never reported again.
    m_failingRow = -1;
    // Forms fill program-supplied values before the checks, so the checks see the completed rows.
    completeRows();
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        if (m_rows.isTransient(row))
            continue;
        const QString problem = rowProblem(row);
        if (!problem.isEmpty()) {
            // The walk stops at the first refused row; later rows are neither checked nor
            // prepared.
            m_failingRow = row;
            m_messages.warn(problem, kNoticeCaption);
            return false;
        }
    }
    if (const QString problem = rowsProblem(); !problem.isEmpty()) {
        m_messages.warn(problem, kNoticeCaption);
        return false;
    }
    // Rows are prepared only once every check has passed, so a refused save never leaves rows
    // prepared.
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        if (!m_rows.isTransient(row))
            prepareRowForSave(row);
    }
    try {
        // CodeEditRefused is a plain struct, not a std::exception, so it needs its own catch,
        // placed before the general one.
        CachedDataSet::applyAll(m_db, {&m_rows}, [this] { refuseCodesNowInUse(); });
    } catch (const CodeEditRefused &refused) {
        m_messages.warn(refused.why, kNoticeCaption);
        return false;
    } catch (const std::exception &e) {
        m_messages.failure(QStringLiteral("保存"), errorText(e), kNoticeCaption);
        return false;
    }
    // silent suppresses only the success message; warnings and failures are still shown.
    if (!silent)
        m_messages.info(QStringLiteral("保存成功！"), kNoticeCaption);
    // The rows are written by now: a failure after the commit is told as itself, never as a failed save.
    guarded(
        m_messages, QStringLiteral("统计记录数"), [this] { afterSave(); }, kNoticeCaption);
    // Stays true even when afterSave() failed, because the rows were already committed.
    return true;
}

bool EditedTable::offerSaveBeforeReload()
{
    // With nothing pending, the reload goes ahead without asking the user.
    if (!m_rows.hasPendingUpdates())
        return true;
    const MsgButton answer = m_messages.show({QStringLiteral("数据没有保存，现在保存吗？"), QStringLiteral("提示"),
                                              MsgIcon::Question, MsgYes | MsgNo, MsgNone});
    // Answering No returns true, so the caller reloads and the edits are dropped. Answering Yes
    // returns save()'s result.
    return answer != MsgYes || save();
}

bool EditedTable::mayClose()
{
    return !m_rows.hasPendingUpdates() || m_messages.confirm(closeQuestion());
}

void EditedTable::refuseCodesNowInUse()
{
    // A form whose rows have no BM field has no codes to check.
    if (!m_rows.hasField(col::BM))
        return;
    // Recoded rows are Modified rows whose current BM text differs from their original one.
    // Inserted rows never count, because they have no saved code.
    const QVariantList deleted = m_rows.deletedValues(col::BM);
    QList<int> recoded;
    for (int row = 0; row < m_rows.rowCount(); ++row)
        if (m_rows.rowState(row) == RowState::Modified
            && m_rows.originalValue(row, col::BM).toString() != m_rows.value(row, col::BM).toString())
            recoded << row;
    // The lock is taken only when a code was deleted or changed, so saves without code changes
    // never block other writers.
    if (deleted.isEmpty() && recoded.isEmpty())
        return;
    // Looked at when the row was deleted or the code typed, maybe long ago: looked at again with
    // every writer of the tables that name codes kept out until the commit.
    lockAgainstWriters(m_db, codeUsers());
    // A refused deletion leaves m_failingRow at -1, because the deleted row is no longer in the
    // grid.
    for (const QVariant &code : deleted)
        if (const QString why = codeEditRefusal(code.toString(), CodeEdit::Delete); !why.isEmpty())
            throw CodeEditRefused{why};
    // The original code is the one checked, since only the saved code can be named elsewhere.
    for (const int row : recoded)
        if (const QString why = codeEditRefusal(m_rows.originalValue(row, col::BM).toString(), CodeEdit::Recode);
            !why.isEmpty()) {
            m_failingRow = row;
            throw CodeEditRefused{why};
        }
}

bool EditedTable::refusesCodeEdit(int row, CodeEdit edit)
{
    // An inserted row's code has never been saved, so nothing can refer to it.
    if (m_rows.rowState(row) == RowState::Inserted || !m_rows.hasField(col::BM))
        return false;
    const QString why = codeEditRefusal(m_rows.originalValue(row, col::BM).toString(), edit);
    if (why.isEmpty())
        return false;
    m_messages.warn(why, kNoticeCaption);
    return true;
}

bool EditedTable::deleteRow(int row)
{
    // An out-of-range row is refused silently; only a codeEditRefusal refusal shows a message.
    if (row < 0 || row >= m_rows.rowCount() || refusesCodeEdit(row, CodeEdit::Delete))
        return false;
    m_rows.deleteRow(row);
    return true;
}

std::optional<QVariant> EditedTable::typedCode(const QString &table, int row, const QString &text)
{
    // Leaving the code empty or retyping the same code gives nothing, and no check or message
    // follows.
    if (text.isEmpty() || text == m_rows.text(row, col::BM))
        return std::nullopt;
    if (refusesCodeEdit(row, CodeEdit::Recode))
        return std::nullopt;
    // Checks rows in memory first, ignoring letter case, and only then asks the database through
    // codeExists. codeExists gets the sink; no message is shown here when it refuses.
    if (codeInOtherRow(text, row)) {
        m_messages.show({QStringLiteral("该编码已存在!"), kNoticeCaption, MsgIcon::Warning, MsgOk, MsgOk});
        return std::nullopt;
    }
    if (codeExists(m_db, table, text, m_messages))
        return std::nullopt;
    return text;
}

void EditedTable::checkTypedCodes(const QString &table)
{
    // The handler is bound to the BM column's index and captures `table` by value.
    m_rows.setRowTextHandler(m_rows.fieldIndex(col::BM),
                             [this, table](int row, const QString &text) { return typedCode(table, row, text); });
}

void EditedTable::keepInitialsOfName(const QString &nameField, const QString &initialsField)
{
    // Created once and reused if this is called again.
    if (!m_pinyin)
        m_pinyin = std::make_unique<PinyinTableLookup>(m_db);
    const int name = m_rows.fieldIndex(nameField);
    const int initials = m_rows.fieldIndex(initialsField);
    // The field indexes are taken now, so both fields must already be defined. Writing the
    // initials signals a change of the initials column, which the column test ignores, so the
    // handler does not call itself again.
    QObject::connect(&m_rows, &CachedDataSet::dataChanged, &m_rows,
                     [this, name, initials](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                         // A value change is one cell; a whole column is signalled when only its
                         // presentation changed, and must not touch the stored initials.
                         if (topLeft != bottomRight || topLeft.column() != name)
                             return;
                         const int row = topLeft.row();
                         m_rows.setValue(row, initials,
                                         pinyinInitials(m_rows.value(row, name).toString(), m_pinyin->function()));
                     });
}

QString EditedTable::missingItem(int row, const QList<std::pair<QString, QString>> &checks) const
{
    // The loop does not stop at an empty field: for checks (MC, 名称), (BM, 编码) with both empty,
    // item ends as 编码.
    QString item;
    for (const auto &[field, caption] : checks) {
        if (m_rows.text(row, field).isEmpty())
            item = caption;
    }
    return item.isEmpty() ? QString() : QStringLiteral("当前行的[%1]还没有填呢！").arg(item);
}

bool EditedTable::codeInOtherRow(const QString &code, int exceptRow) const
{
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        // Ignores letter case, so "a01" clashes with "A01". An exceptRow of -1 compares against
        // every row.
        if (row != exceptRow && m_rows.text(row, col::BM).compare(code, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
