/*
 * Implements CodePicker by building and running one CodeChoiceDialog per call.
 */
#include "depotrix/masterdata/ui/DialogCodePicker.h"

#include "depotrix/masterdata/ui/CodeChoiceDialog.h"

#include "common/Guarded.h"

DialogCodePicker::DialogCodePicker(Database &db, MessageSink &messages, QWidget *parent)
    : m_db(db), m_messages(messages), m_parent(parent)
{
}

std::optional<CodeChoice> DialogCodePicker::chooseCode(const QString &title, const QString &table,
                                                       const QString &filter)
{
    std::optional<CodeChoice> chosen;
    // The dialog's constructor throwing for a non-code table and a cancelled dialog both leave
    // `chosen` empty.
    guarded(m_messages, QStringLiteral("选择"), [&] {
        CodeChoiceDialog dialog(m_db, m_messages, title, table, filter, m_parent);
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.choice();
    });
    return chosen;
}
