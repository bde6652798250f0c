#pragma once

#include "depotrix/masterdata/PagedEditedTable.h"
#include "depotrix/shell/lookup/PagedQuery.h"

#include "common/SqlDialect.h"

#include <QString>

class IniFile;

// The partner kinds (DWLX) with their captions, in the order of the form's radio buttons.
struct PartnerGroup {
    int kind;
    QString caption;

    static const QList<PartnerGroup> &all();
    static QString captionOf(int kind);
};

// The trading partners (BM_WLDW) of one kind beside the category tree of that kind: which partners a
// page shows, what a new row starts with, and which changes are refused. Disabled partners are listed
// like the others.
//
//     PartnerController partners(db, messages);
//     partners.selectKind(2);                          // customers, every category, page 1
//     partners.selectCategory("201", "201.批发");
//     if (const auto row = partners.addRow()) partners.rows().setValue(*row, "MC", "某公司");
//     partners.save();
class PartnerController : public PagedEditedTable {
public:
    // Default.ini sections of the settings (PageSize) of the partner form and of the partner picker.
    static const QString kSettingsSection;
    static const QString kPickerSettingsSection;

    PartnerController(Database &db, MessageSink &messages, QString settingsSection = kSettingsSection);

    // ---- which partners are listed (and the category and search of every paged list); each change
    // stays unmade when the rows cannot be reloaded. Another kind: every category of it, page 1.
    bool selectKind(int kind);
    int kind() const { return m_kind; }
    QString kindCaption() const { return PartnerGroup::captionOf(m_kind); }
    SqlCondition pageCondition() const override;

    // ---- rows
    // New partners go only under a lowest-level category: false, after telling the user why, while the
    // root or a category with sub-categories is selected. Holds for rows the Excel import appends too.
    bool mayAddRows();
    // Appends a partner of the selected lowest-level category with its proposed code, or refuses
    // (telling why). The row index, or nothing.
    std::optional<int> addRow();
    // What a new row starts with, whether appended by addRow() or by the Excel import: the code
    // following the row before it, the category, the kind, enabled.
    void fillNewRow(int row);
    // "简拼": the initials of every listed row again from its name, saved.
    bool rebuildPinyin();

    // The title of the exported and printed list: "往来单位-客户".
    QString listTitle() const;

protected:
    QString rowProblem(int row) const override;
    QString codeEditRefusal(const QString &code, CodeEdit edit) override;
    QStringList codeUsers() override;

private:
    void addFields();

    SqlDialect m_dialect;
    int m_kind = 1;
};
