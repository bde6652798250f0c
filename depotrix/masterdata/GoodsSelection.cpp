/*
 * Holds the ticked goods codes in ticking order and reads the mode word and single-selection
 * option from the caller's list. The free functions build the selection column and redraw it from
 * these codes.
 */
#include "depotrix/masterdata/GoodsSelection.h"

#include "depotrix/shell/catalogue/StoredNames.h"

GoodsSelection::GoodsSelection(const QStringList &options)
    : m_modeWord(options.value(0)), m_single(options.size() > 1 && options.at(1) == QStringLiteral("0"))
{
}

bool GoodsSelection::isTicked(const QString &code) const
{
    // An empty code is never ticked.
    return !code.isEmpty() && m_codes.contains(code);
}

void GoodsSelection::toggle(const QString &code)
{
    if (m_single || code.isEmpty())
        return;
    // removeOne returns false when the code is absent, so the code is appended; toggling the same
    // code twice leaves it out.
    if (!m_codes.removeOne(code))
        m_codes.append(code);
}

void GoodsSelection::tickAll(const QStringList &loadedCodes)
{
    if (m_single)
        return;
    // Empty and already ticked codes are skipped, so there are no duplicates.
    for (const QString &code : loadedCodes)
        if (!code.isEmpty() && !m_codes.contains(code))
            m_codes.append(code);
}

void GoodsSelection::untickAll(const QStringList &loadedCodes)
{
    // Also works in single mode; removeAll drops every copy of each code.
    for (const QString &code : loadedCodes)
        m_codes.removeAll(code);
}

bool GoodsSelection::choose(const QString &currentCode)
{
    // The current code is taken only when nothing is ticked. With A ticked and B current, the
    // result stays {A}.
    if (m_codes.isEmpty() && !currentCode.isEmpty())
        m_codes.append(currentCode);
    return !m_codes.isEmpty();
}

DataField selectionField(const GoodsSelection &selection)
{
    DataField field;
    field.name = kSelectionField;
    field.label = QStringLiteral("选择");
    field.kind = FieldKind::Flag;
    field.stored = false;
    field.readOnly = true; // ticked by a click, never typed
    field.visible = !selection.isSingle();
    return field;
}

void showSelection(CachedDataSet &rows, const GoodsSelection &selection)
{
    const int column = rows.fieldIndex(kSelectionField);
    if (column < 0)
        return;
    for (int row = 0; row < rows.rowCount(); ++row) {
        // Each row shows "T" or "F" from whether its BM is ticked.
        const QString flag = selection.isTicked(rows.text(row, col::BM)) ? QStringLiteral("T") : QStringLiteral("F");
        // Only changed cells are written.
        if (rows.text(row, kSelectionField) != flag)
            rows.setValue(row, column, flag);
    }
}
