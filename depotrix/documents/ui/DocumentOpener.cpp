/*
 * Turns a kind text and a number into the form showing that document. It looks the kind up in the
 * opener table, shows modal kinds as a dialog, and otherwise brings up the kind's child form and
 * opens the trimmed number in it.
 */
#include "depotrix/documents/ui/DocumentOpener.h"

#include "depotrix/documents/opener/DocumentOpenerTable.h"
#include "depotrix/documents/ui/DocumentForm.h"
#include "depotrix/documents/ui/ReplenishmentDialog.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"

#include <QMdiSubWindow>

DocumentForm *openDocument(MainWindow &window, DataModule &dm, const QString &kindText, const QString &number)
{
    const OpenerEntry *entry = openerEntryFor(dm.main(), dm.state(), dm.messages(), kindText, number);
    // No entry means the table gave nothing for this kind or operator, so nothing is shown.
    if (!entry)
        return nullptr;
    if (entry->modal) {
        // The list the caller asked for is not the one the stock-out form remembers: nothing is kept.
        ReplenishmentDialog dialog(dm, number.trimmed(), &window);
        dialog.exec();
        return nullptr;
    }
    window.runMenuItem(entry->menuItem);
    // Running the menu item first gives the kind's form the same start as the menu does; openChild
    // then returns its subwindow.
    QMdiSubWindow *child = window.openChild(entry->menuItem);
    // A missing subwindow, or a widget that is not a DocumentForm, gives null without opening
    // anything.
    auto *form = child ? qobject_cast<DocumentForm *>(child->widget()) : nullptr;
    if (!form)
        return nullptr;
    // Goes through the number box, so the form applies its own checks as for a typed number.
    form->openNumber(number.trimmed());
    return form;
}
