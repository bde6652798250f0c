#include "depotrix/shell/ui/grid/GridStyle.h"

#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/gridstyle/FieldPresentation.h"
#include "depotrix/shell/gridstyle/GridLayoutStore.h"
#include "depotrix/shell/session/LoginState.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include <QTableView>

void applyGridStyle(DataGrid &grid, Database &db, const LoginState &state, const QString &key, const QString &extra)
{
    CachedDataSet *dataSet = grid.dataSet();
    if (!dataSet)
        return;
    const int locked = GridLayoutStore::frozenColumns(db, state.currentUserCode, key);
    if (locked > 0 && locked < dataSet->fieldCount())
        grid.setFrozenColumnCount(locked);
    const QHash<int, GridLayoutStore::StoredColumn> layout = GridLayoutStore::storedColumns(db, state.currentUserCode,
                                                                                            key);

    const DecimalFormats formats = DecimalFormats::load(db);
    grid.view()->setUpdatesEnabled(false);
    for (int i = 0; i < dataSet->fieldCount(); ++i) {
        DataField f = dataSet->field(i);
        applyFieldLabel(f, state);
        if (f.kind == FieldKind::Number)
            f.displayFormat = formats.formatFor(f.name);
        else if (f.kind == FieldKind::DateTime)
            f.displayFormat = QStringLiteral("yyyy-MM-dd");
        const auto row = layout.constFind(i);
        if (row != layout.constEnd()) {
            if (row->width > 0)
                grid.setColumnWidth(i, row->width);
            f.visible = row->display;
            if (!row->caption.isEmpty())
                f.label = row->caption;
        }
        dataSet->updateField(i, f);
    }
    applyCostHiding(*dataSet, state, extra);
    grid.view()->setUpdatesEnabled(true);
}
