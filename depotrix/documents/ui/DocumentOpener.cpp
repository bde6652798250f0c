#include "depotrix/documents/ui/DocumentOpener.h"

#include "depotrix/documents/opener/DocumentOpenerTable.h"
#include "depotrix/documents/ui/DocumentForm.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"

#include <QMdiSubWindow>

DocumentForm *openDocument(MainWindow &window, DataModule &dm, const QString &kindText, const QString &number)
{
    const OpenerEntry *entry = openerEntryFor(dm.main(), dm.state(), dm.messages(), kindText, number);
    // The replenishment list opens as a dialog of its own on a number; until it exists nothing opens.
    if (!entry || entry->modal)
        return nullptr;
    window.runMenuItem(entry->menuItem);
    QMdiSubWindow *child = window.openChild(entry->menuItem);
    auto *form = child ? qobject_cast<DocumentForm *>(child->widget()) : nullptr;
    if (!form)
        return nullptr;
    form->openNumber(number.trimmed());
    return form;
}
