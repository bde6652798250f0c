/*
 * Registers under "ZL_SPZL" a factory that builds a goods form with a fresh picker and points the
 * form's category opener at "ZL_SPLB".
 */
#include "depotrix/masterdata/ui/GoodsFormRegistration.h"

#include "depotrix/masterdata/CodeChoice.h"
#include "depotrix/masterdata/ui/GoodsForm.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"

void registerGoodsForm(MainWindow &window, DataModule &dm, CodePickerFactory makePicker)
{
    // The factory captures window and dm by reference, so both must outlive every form it builds.
    window.registerChildForm(QStringLiteral("ZL_SPZL"), [&window, &dm, makePicker]() -> QWidget * {
        auto *form = new GoodsForm(dm, makePicker());
        form->setCategoryFormOpener([&window] { window.runMenuItem(QStringLiteral("ZL_SPLB")); });
        return form;
    });
}
