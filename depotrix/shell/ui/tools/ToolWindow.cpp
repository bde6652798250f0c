/*
 * Lets a tool form close the window that hosts it, from a button or from Esc.
 */
#include "depotrix/shell/ui/tools/ToolWindow.h"

#include <QKeySequence>
#include <QMdiSubWindow>
#include <QShortcut>

void closeToolWindow(QWidget *form)
{
    if (auto *host = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        host->close();
    else
        form->close();
}

void closeOnEscape(QWidget *form)
{
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), form);
    // Esc acts only while the focus is inside this form.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, form, [form] { closeToolWindow(form); });
}
