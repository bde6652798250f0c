/*
 * Asks the user to confirm, then recomputes the initials of each row from its name using a
 * GG_HZ-backed lookup, and applies the changes. The caller learns the outcome from the return
 * value, and the user from a message.
 */
#include "depotrix/shell/lookup/RebuildPinyin.h"

#include "depotrix/shell/lookup/PinyinInitials.h"

#include "depotrix/shell/data/CachedDataSet.h"

#include "common/Database.h"
#include "common/DbError.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"

bool rebuildPinyin(Database &db, CachedDataSet &dataSet, MessageSink &messages, const QString &nameField,
                   const QString &initialsField)
{
    if (!messages.confirm(QStringLiteral("您确信要重新生成简拼吗？"), QStringLiteral("提示")))
        return false;
    bool failed = false;
    QString failure;
    {
        // The inner block ends the busy indication before either message box is shown.
        BusyScope busy(messages);
        try {
            PinyinTableLookup lookup(db);
            for (int row = dataSet.rowCount() - 1; row >= 0; --row) {
                // Transient rows are left out of the rebuild.
                if (dataSet.isTransient(row))
                    continue;
                const QString initials = pinyinInitials(dataSet.text(row, nameField), lookup.function());
                // Only rows whose initials differ are touched, so unchanged rows add nothing to
                // the save.
                if (dataSet.text(row, initialsField) != initials)
                    dataSet.setValue(row, initialsField, initials);
            }
            dataSet.apply(db);
        } catch (const std::exception &e) {
            failed = true;
            failure = errorText(e);
        }
    }
    if (failed) {
        messages.failure(QStringLiteral("生成简拼"), failure, kNoticeCaption);
        return false;
    }
    messages.info(QStringLiteral("生成简拼成功！"), kNoticeCaption);
    return true;
}
