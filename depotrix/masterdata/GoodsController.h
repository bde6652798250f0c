#pragma once

#include "depotrix/masterdata/PagedEditedTable.h"
#include "depotrix/shell/lookup/PagedQuery.h"
#include "depotrix/shell/lookup/PinyinInitials.h"

#include "common/SqlDialect.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <array>

class CodePicker;
class IniFile;
struct AccountSetSettings;

// The goods list (BM_SP) beside its category tree: which goods a page shows, what a new row starts
// with, how typed values are checked and looked up, and which changes are refused. The window shows
// rows() in a grid and routes the values typed into the fields of handlesText() through enterText().
//
//     GoodsController goods(db, messages, picker, state, barcodeLibraryPath(settings, folder));
//     goods.readPageSize(settings);
//     goods.selectCategory("0102", "0102.饮料");   // page 1 of that category and its sub-categories
//     if (const auto row = goods.addRow()) goods.enterText(*row, "JLDW", "箱");
//     goods.save();
class GoodsController : public PagedEditedTable {
public:
    // Default.ini section of the form's settings (its PageSize), as earlier installations stored it.
    static const QString kSettingsSection;
    // Rows per page until the user sets a page size: a list of many thousand goods opens at once.
    static constexpr int kDefaultPageSize = 100;

    // `leadingFields` come before the goods columns (a picker's selection column).
    GoodsController(Database &db, MessageSink &messages, CodePicker &picker, const AccountSetSettings &state,
                    QString barcodeLibrary, const QList<DataField> &leadingFields = {});

    // ---- which goods are listed (besides the category and the search, a caption of
    // goodsSearchFields or "全部", of every paged list)
    // Each change that reloads the list stays unmade when the list cannot be reloaded.
    // "不显示停用…": only enabled goods. Reloads the same page.
    bool setHidesDisabled(bool hide);
    bool hidesDisabled() const { return m_hidesDisabled; }
    // The condition of the listed rows: category, enabled flag and search, every value bound.
    SqlCondition pageCondition() const override;

    // ---- rows
    // Appends a goods row with its proposed code and defaults, or refuses (telling why) while no
    // single lowest-level category is selected. The row index, or nothing.
    std::optional<int> addRow();
    // The grid's current row moved: its unit and costing flag become the defaults of new rows.
    void rowScrolledTo(int row);
    // Fields whose typed text enterText() must take, since their rules look at the whole row.
    static bool handlesText(const QString &field);
    // Stores what typing `text` into `field` of `row` comes to; false when it was refused or the user
    // withdrew it (the field keeps its value).
    bool enterText(int row, const QString &field, const QString &text);
    // The ellipsis of SX02, SX03 and JLDW: the list of that field, unfiltered.
    bool chooseFromList(int row, const QString &field);
    // Disabled goods are drawn grey.
    bool isDisabledRow(int row) const;

    // "整行复制" / "整行粘贴": every stored field but the code.
    // A row appended by the Excel import: the selected category (when one is selected) and
    // enabled; the other defaults of a typed row do not apply.
    void prepareImportedRow(int row);

    void copyRow(int row);
    bool hasCopiedRow() const { return !m_copied.isEmpty(); }
    void pasteRow(int row);

    // "简拼": the initials of every listed row again from its name, saved. Pending edits are offered
    // for saving first, since the rebuild writes whatever the rows hold.
    bool rebuildPinyin();

    QString goodsCodeCaption() const;

protected:
    QString rowProblem(int row) const override;
    QString codeEditRefusal(const QString &code, CodeEdit edit) override;
    QStringList codeUsers() override;

private:
    std::optional<QVariant> lookedUpName(const QString &field, const QString &text);
    std::optional<QVariant> typedBarcode(int row, const QString &text);
    bool refusesCostingChange(int row);
    bool hasStock(const QString &code);
    bool storeValue(int row, const QString &field, const QVariant &value);
    void followName(int row);
    void addFields();
    QString treeCaption() const;
    QString listTitle(int attribute) const;

    CodePicker &m_picker;
    const AccountSetSettings &m_state;
    QString m_barcodeLibrary;
    SqlDialect m_dialect;
    PinyinTableLookup m_pinyin;

    bool m_hidesDisabled = true;

    QString m_lastUnit;
    QString m_lastCosting;
    QHash<QString, QVariant> m_copied;
};
