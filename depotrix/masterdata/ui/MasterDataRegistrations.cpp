/*
 * Joins the master-data menu items to the main window. Child forms are created by factories on
 * demand, while the kind tables and the pinyin table run as modal dialogs through runTableDialog,
 * which loads an editor and returns the dialog's outcome. The partner and employee forms get
 * callbacks that open another menu item through the window.
 */
#include "depotrix/masterdata/ui/MasterDataRegistrations.h"

#include "depotrix/masterdata/KindTableEditor.h"
#include "depotrix/masterdata/PinyinTableEditor.h"
#include "depotrix/masterdata/ui/DialogGoodsChoosers.h"
#include "depotrix/masterdata/ui/EditedTableDialog.h"
#include "depotrix/masterdata/ui/EmployeeForm.h"
#include "depotrix/masterdata/ui/LabelPrintForm.h"
#include "depotrix/masterdata/ui/PartnerCategoryForm.h"
#include "depotrix/masterdata/ui/PartnerForm.h"
#include "depotrix/masterdata/ui/WarehouseForm.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"

#include "common/Guarded.h"

namespace {

// Loads the rows, then shows them in a modal dialog over the main window.
template <typename Editor>
DialogOutcome runTableDialog(MainWindow &window, DataModule &dm, Editor &editor, const QString &caption,
                             const QString &objectName)
{
    // A failed load is reported, and the dialog still opens over whatever rows the editor holds.
    guarded(dm.messages(), QStringLiteral("打开"), [&] { editor.load(); });
    EditedTableDialog dialog(
        editor, [&editor] { return editor.appendRow(); }, caption, dm.state().inOutPath, &window);
    dialog.setObjectName(objectName);
    return outcomeOf(dialog.exec());
}

} // namespace

void registerMasterDataForms(MainWindow &window, DataModule &dm)
{
    // The factories capture window and dm by reference, so both must outlive the registrations.
    window.registerChildForm(QStringLiteral("ZL_CK"), [&dm]() -> QWidget * {
        return new WarehouseForm(dm.main(), dm.messages(), dm.state().inOutPath);
    });
    window.registerChildForm(QStringLiteral("ZL_WLDW"), [&window, &dm]() -> QWidget * {
        auto *form = new PartnerForm(dm);
        form->setCategoryFormOpener([&window] { window.runMenuItem(QStringLiteral("ZL_DWLB")); });
        return form;
    });
    window.registerChildForm(QStringLiteral("ZL_DWLB"), [&dm]() -> QWidget * {
        return new PartnerCategoryForm(dm.main(), dm.messages(), dm.state().inOutPath);
    });
    window.registerChildForm(QStringLiteral("ZL_YG"), [&window, &dm]() -> QWidget * {
        auto *form = new EmployeeForm(dm);
        form->setRightsOpener([&window] { window.runMenuItem(QStringLiteral("XT_QX")); });
        return form;
    });
    for (const KindTable &kind : KindTable::all()) {
        // Each kind is captured by value, so the lambda keeps its own copy after the loop. The
        // object name is FormZL_ followed by the table name without its first three characters.
        window.registerDialog(kind.menuItem, [&window, &dm, kind] {
            KindTableEditor editor(dm.main(), dm.messages(), kind);
            return runTableDialog(window, dm, editor, kind.caption, QStringLiteral("FormZL_") + kind.table.mid(3));
        });
    }
    window.registerChildForm(QStringLiteral("FZ_PrintBQ"), [&window, &dm]() -> QWidget * {
        // Each label form owns its own choosers, whose dialogs are parented to the main window.
        return new LabelPrintForm(dm, std::make_unique<DialogGoodsChoosers>(dm, &window));
    });
    window.registerDialog(QStringLiteral("ZL_PY"), [&window, &dm] {
        PinyinTableEditor editor(dm.main(), dm.messages());
        return runTableDialog(window, dm, editor, QStringLiteral("拼音首字"), QStringLiteral("FormZL_PY"));
    });
}
