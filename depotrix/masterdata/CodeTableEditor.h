#pragma once

#include "depotrix/masterdata/CodeChoice.h"
#include "depotrix/masterdata/EditedTable.h"

#include <QStringList>

// The search fields of a code table, in combo order; "全部" searches all three.
inline const QStringList kCodeSearchItems{QStringLiteral("全部"), QStringLiteral("编码"), QStringLiteral("名称"),
                                          QStringLiteral("简拼")};

// The texts of one code-table row a search looks at.
struct CodeRowTexts {
    QString code;     // BM
    QString name;     // MC
    QString initials; // JP
};

// Whether a row passes the search `item` (one of kCodeSearchItems) for `value`: codes match from their
// start, names and initials anywhere, letter case ignored. An empty value passes every row.
bool codeSearchMatches(const QString &item, const QString &value, const CodeRowTexts &row);

// The editor of a simple code table (units BM_JLDW, attribute value lists BM_SX02/BM_SX03, and any
// catalogued table of the same shape: BM "编码", MC "名称", JP "简拼", QY_FLAG "启用"). It lists every
// row, disabled ones too, in code order, proposes two-digit codes, refuses taken codes, keeps JP the
// initials of MC, filters the loaded rows for the code dialog, and saves in one transaction.
//
//     CodeTableEditor units(db, messages, "BM_JLDW");
//     units.load();
//     units.setFilter("名称", "箱");
//     for (int row = 0; row < units.rows().rowCount(); ++row) if (units.isRowShown(row)) ...
class CodeTableEditor : public EditedTable {
public:
    // Throws DbError when `table` is not a catalogued table of the code shape: the name never comes
    // from the user, and this keeps it so.
    CodeTableEditor(Database &db, MessageSink &messages, const QString &table);

    // The table as the catalogue spells it.
    const QString &table() const { return m_table; }

    // Reads every row. Text widths are those of the account set's column catalogue (GG_TB_MX) where it
    // lists the table, else BM 10, MC 50, JP 10.
    void load();

    // Appends a row with the code after the grid's last one (first "01") and QY_FLAG "T".
    int appendRow();

    // Filters the rows on screen; nothing is asked of the database. Rows added and not saved yet stay
    // shown, so a row being typed does not vanish under its filter.
    void setFilter(const QString &item, const QString &value);
    const QString &filterItem() const { return m_filterItem; }
    const QString &filterValue() const { return m_filterValue; }
    bool isRowShown(int row) const;

    // The row's code and name; nothing when it has no code.
    std::optional<CodeChoice> choiceAt(int row) const;

    // "简拼": recomputes JP of every row from MC after the user confirms, and saves.
    bool rebuildInitials();

protected:
    QString rowProblem(int row) const override;

private:
    void defineFields();

    QString m_table;
    QString m_filterItem = kCodeSearchItems.first();
    QString m_filterValue;
};
