/*
 * Returns a prompt that shows a masked administrator-password box and yields the typed text,
 * possibly empty, or nullopt when the box is cancelled.
 */
#include "depotrix/accounts/ui/PasswordInput.h"

#include <QInputDialog>
#include <QLineEdit>

PasswordPrompt administratorPasswordInput(QWidget *parent)
{
    return [parent](const QString &prompt) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(parent, QStringLiteral("管理员密码"), prompt, QLineEdit::Password,
                                                   {}, &ok);
        return ok ? std::optional<QString>(text) : std::nullopt;
    };
}
