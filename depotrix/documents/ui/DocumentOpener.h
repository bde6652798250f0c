#pragma once

#include <QString>

class DataModule;
class MainWindow;
class DocumentForm;

// Opens any document on its number from another window (reports, searches, ledgers): the kind is
// named by its header table or its title ("RKD_ZB" or "入库单"). After the menu right, read afresh,
// the kind's form is shown (the open one when there is one, else it is opened as from the menu), the
// number is put in its number box and opened there under the form's own rights. The replenishment
// list is shown as its modal dialog on the number instead, and is gone when this returns. Returns the
// form the number was opened in, or null (also after the replenishment dialog).
DocumentForm *openDocument(MainWindow &window, DataModule &dm, const QString &kindText, const QString &number);
