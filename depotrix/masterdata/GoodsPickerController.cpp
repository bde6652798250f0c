/*
 * Extends the goods list with a tick selection held in GoodsSelection. The caller's options supply
 * the visibility of a leading selection column and turn on new-goods mode when the mode word is
 * "1". After every model reset and every tick change, showSelection redraws the selection column
 * from the selection.
 */
#include "depotrix/masterdata/GoodsPickerController.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/session/LoginState.h"

#include "common/IniFile.h"

const QString GoodsPickerController::kPickerSettingsSection = QStringLiteral("FormChoiceSP");

GoodsPickerController::GoodsPickerController(Database &db, MessageSink &messages, CodePicker &picker,
                                             const LoginState &state, QString barcodeLibrary,
                                             const QStringList &options)
    : GoodsController(db, messages, picker, state, std::move(barcodeLibrary),
                      {selectionField(GoodsSelection(options))}),
      m_state(state), m_selection(options), m_newGoods(m_selection.modeWord() == QStringLiteral("1"))
{
    // A reload resets the model, so the ticks are redrawn for the newly loaded rows.
    QObject::connect(&rows(), &QAbstractItemModel::modelReset, &rows(), [this] { showSelection(rows(), m_selection); });
}

void GoodsPickerController::toggle(int row)
{
    // An out-of-range row gives an empty code, which toggle ignores.
    m_selection.toggle(codeAt(row));
    showSelection(rows(), m_selection);
}

void GoodsPickerController::tickAll()
{
    m_selection.tickAll(loadedCodes());
    showSelection(rows(), m_selection);
}

void GoodsPickerController::untickAll()
{
    m_selection.untickAll(loadedCodes());
    showSelection(rows(), m_selection);
}

void GoodsPickerController::readPickerPageSize(const IniFile &settings)
{
    // New-goods mode keeps the default page size; otherwise a missing key reads as 0.
    if (!m_newGoods)
        setPageSize(settings.readInteger(kPickerSettingsSection, QStringLiteral("PageSize"), 0));
}

SqlCondition GoodsPickerController::pageCondition() const
{
    // Selects only rows with no code, so the list opens without saved goods.
    if (m_newGoods)
        return {QStringLiteral("BM IS NULL"), {}};
    return GoodsController::pageCondition();
}

QString GoodsPickerController::codeAt(int row) const
{
    return row >= 0 && row < rows().rowCount() ? rows().text(row, col::BM) : QString();
}

QStringList GoodsPickerController::loadedCodes() const
{
    QStringList codes;
    for (int row = 0; row < rows().rowCount(); ++row)
        codes << codeAt(row);
    return codes;
}

bool GoodsPickerController::saveGuarded()
{
    // lacksOtherRight reports the missing SPTZ right and returns true, and nothing is saved.
    if (lacksOtherRight(db(), m_state, rightkey::SPTZ, messages()))
        return false;
    return save();
}

bool GoodsPickerController::choose(int currentRow)
{
    // In new-goods mode, pending edits must save before choosing. A failed or refused save keeps
    // the dialog open.
    if (m_newGoods && rows().hasPendingUpdates() && !saveGuarded())
        return false;
    // With nothing ticked, the current row's code becomes the selection.
    const bool chosen = m_selection.choose(codeAt(currentRow));
    showSelection(rows(), m_selection);
    return chosen;
}
