#pragma once

#include "depotrix/masterdata/GoodsController.h"
#include "depotrix/masterdata/GoodsSelection.h"

#include <QStringList>

struct LoginState;
struct OperatorRights;

// The goods picker: the goods list with its editing rules, a selection kept in the caller's list,
// and saving allowed only to operators with the special right SPTZ. In new-goods mode (list item
// 0 "1") the list starts empty for entering new goods, and a chosen row is saved before its code is
// returned, so the caller never gets a code that is not stored.
//
//     GoodsPickerController picker(db, messages, codePicker, state, library, {"1", "0"});
//     picker.selectCategory("0101", "0101.水果");
//     picker.addRow();
//     if (picker.choose(row)) callersList = picker.selection().codes();
class GoodsPickerController : public GoodsController {
public:
    // Default.ini section of the picker's PageSize, read at opening and never written.
    static const QString kPickerSettingsSection;

    GoodsPickerController(Database &db, MessageSink &messages, CodePicker &picker, const LoginState &state,
                          QString barcodeLibrary, const QStringList &options);

    GoodsSelection &selection() { return m_selection; }
    bool isNewGoodsMode() const { return m_newGoods; }
    // Page size from Default.ini; new-goods mode shows one unpaged list.
    void readPickerPageSize(const IniFile &settings);

    QString codeAt(int row) const;
    bool isTicked(int row) const { return m_selection.isTicked(codeAt(row)); }
    void toggle(int row);
    void tickAll();
    void untickAll();

    // "保存": refused with the rights message, writing nothing, without SPTZ.
    bool saveGuarded();
    // "选中": true when the dialog closes with the selection as its result.
    bool choose(int currentRow);

    SqlCondition pageCondition() const override;

private:
    QStringList loadedCodes() const;

    const OperatorRights &m_state;
    GoodsSelection m_selection;
    bool m_newGoods = false;
};
