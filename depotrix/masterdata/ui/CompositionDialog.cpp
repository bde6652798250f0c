#include "depotrix/masterdata/ui/CompositionDialog.h"

#include "depotrix/masterdata/ui/DialogGoodsChoosers.h"
#include "depotrix/masterdata/ui/EditedTableDialog.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "common/Guarded.h"

#include <QLabel>
#include <QLayout>
#include <QShortcut>
#include <QTableView>

// Loads a CompositionEditor for one goods item and shows it modally in an EditedTableDialog. If
// loading or reading the caption does not complete inside guarded, no dialog opens. The choosers,
// editor and dialog all live on this stack frame for the whole exec call, so the shortcut lambda
// can capture them by reference.
void showCompositionDialog(DataModule &dm, CompositionKind kind, const QString &goodsCode, QWidget *parent)
{
    DialogGoodsChoosers choosers(dm, parent);
    CompositionEditor editor(dm.main(), dm.messages(), dm.state(), choosers, kind, goodsCode);
    QString caption;
    if (!guarded(dm.messages(), QStringLiteral("打开"), [&] {
            editor.load();
            caption = editor.caption();
        }))
        return;
    EditedTableDialog dialog(
        editor, [&editor] { return editor.appendRow(); }, caption, dm.state().inOutPath, parent);
    // The object name depends on the kind, and only a split gets the cost-share hint appended
    // below the grid.
    dialog.setObjectName(kind == CompositionKind::Split ? QStringLiteral("FormSPSplit")
                                                        : QStringLiteral("FormSPAssemble"));
    if (kind == CompositionKind::Split)
        dialog.layout()->addWidget(
            new QLabel(QStringLiteral("提示：当[分摊成本比例]为空或0时,系统自动取平均数补填"), &dialog));
    // Ctrl+Enter passes the grid's current row to pickGoods, or -1 when no cell is current.
    auto *pick = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), &dialog);
    QObject::connect(pick, &QShortcut::activated, &dialog, [&] {
        guarded(dm.messages(), QStringLiteral("选择"),
                [&] { editor.pickGoods(dialog.grid()->view()->currentIndex().row()); });
    });
    dialog.exec();
}
