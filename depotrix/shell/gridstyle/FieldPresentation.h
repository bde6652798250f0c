#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class CachedDataSet;
class DataGrid;
class Database;
struct DataField;
struct LoginState;

// Decimals that the account set's options give numeric fields (GG_TB_XS: FW lists field names, each
// between commas, XSW the decimals). A field not listed shows two decimals.
class DecimalFormats {
public:
    static DecimalFormats load(Database &db);
    void add(const QString &fieldList, int decimals) { m_rows.append({fieldList, decimals}); }
    std::optional<int> decimalsFor(const QString &fieldName) const;
    // "0." followed by one zero per decimal; "0.00" when the field is not listed.
    QString formatFor(const QString &fieldName) const;

private:
    QList<QPair<QString, int>> m_rows;
};

// Price and amount fields that an operator without the cost right never sees, plus the caller's
// further "[NAME]" entries.
QString costFieldList(const QString &extra = {});
bool isCostField(const QString &fieldName, const QString &extra = {});

// The goods term and attribute captions: SPBM/tag 77 "<goods word>编码", SPTM/88 "…条码",
// SPMC/99 "…名称", SX01..SX04 the attribute captions.
void applyFieldLabel(DataField &field, const LoginState &state);

// Captions and decimal formats of every field; a listed numeric field also takes the decimals as its
// size.
void applyFieldFormats(CachedDataSet &dataSet, Database &db, const LoginState &state);

// Captions, formats, the operator's stored layout for grid `key` (GG_TB_GS by XH, frozen count from
// GG_TB_LS) and, for an operator without the cost right, cost fields (the fixed list and `extra`)
// concealed for good.
void applyGridStyle(DataGrid &grid, Database &db, const LoginState &state, const QString &key,
                    const QString &extra = {});

// Conceals every cost field of the grid's dataset when the operator lacks the cost right.
void applyCostHiding(CachedDataSet &dataSet, const LoginState &state, const QString &extra = {});

// One footer row: sums of the numeric fields named in `sumFields`, the record count in `countField`.
void SetupGridFooter(DataGrid &grid, const QString &countField, const QString &sumFields);
void SortByColumnTitle(DataGrid &grid, int column);
void SetEditableColumnsReadOnly(DataGrid &grid, bool readOnly);

// One field of an in-memory dataset. Kinds: 1 text of `size` characters, 3 integer, 8 number with
// 16 digits and 4 decimals, 9 date, 11 date-time (size 10: shown as a date). Any other kind adds
// nothing and returns false. `displayWidth` is in characters.
bool addClientField(CachedDataSet &dataSet, const QString &name, const QString &caption, bool visible,
                    int displayWidth, int size, int kind);

// Adds the user-defined fields of GG_ZD (ordered by XH) as hidden columns: "字符型" text of KD
// characters, "数值型" numbers of KD digits and XSW decimals, any other type a column that is never
// written. Mode "0" makes them editable (blue titles), any other mode read-only. Throws DbError for
// a name that is not a plain identifier.
void addCustomFields(DataGrid &grid, Database &db, const QString &mode);
