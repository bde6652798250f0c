/*
 * Applies display settings to each field of a grid's data set: captions, number and date formats,
 * a minimum width for bar-code columns, and the operator's stored widths, visibility and captions,
 * looked up by column index. It then hands the data set to cost hiding. Without a data set nothing
 * happens. Repaints are off while fields change and are switched back on at the end.
 */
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
    // Only a count strictly between zero and the field count freezes columns: with 8 fields, a
    // stored 0 or 8 leaves freezing as it was.
    if (locked > 0 && locked < dataSet->fieldCount())
        grid.setFrozenColumnCount(locked);
    const QHash<int, GridLayoutStore::StoredColumn> layout = GridLayoutStore::storedColumns(db, state.currentUserCode,
                                                                                            key);

    const DecimalFormats formats = DecimalFormats::load(db);
    // A bar code is read whole: thirteen digits and the cell's margins.
    const int barcodeWidth = grid.view()->fontMetrics().horizontalAdvance(QString(13, u'8')) + 16;
    grid.view()->setUpdatesEnabled(false);
    for (int i = 0; i < dataSet->fieldCount(); ++i) {
        DataField f = dataSet->field(i);
        applyFieldLabel(f, state);
        if (f.kind == FieldKind::Number)
            f.displayFormat = formats.formatFor(f.name);
        else if (f.kind == FieldKind::DateTime)
            f.displayFormat = QStringLiteral("yyyy-MM-dd");
        const auto row = layout.constFind(i);
        const bool barcode = f.name.compare(QLatin1String("SPTM"), Qt::CaseInsensitive) == 0
                             || f.tag == FieldTag::GoodsBarcode;
        // A width stored by the operator wins; the bar-code minimum only widens a column whose
        // stored width is missing or not positive.
        if (barcode && f.displayWidth < barcodeWidth && (row == layout.constEnd() || row->width <= 0))
            f.displayWidth = barcodeWidth;
        if (row != layout.constEnd()) {
            if (row->width > 0)
                grid.setColumnWidth(i, row->width);
            f.visible = row->display;
            if (!row->caption.isEmpty())
                f.label = row->caption;
        }
        dataSet->updateField(i, f);
    }
    // Runs after the loop, so it acts on the visibility the stored layout has just set.
    applyCostHiding(*dataSet, state, extra);
    grid.view()->setUpdatesEnabled(true);
}
