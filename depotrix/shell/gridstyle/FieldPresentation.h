#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class CachedDataSet;
class Database;
struct DataField;
struct AccountSetSettings;
struct OperatorRights;

// Decimals that the account set's options give numeric fields (GG_TB_XS: FW lists field names, each
// between commas, XSW the decimals). A field not listed shows two decimals.
class DecimalFormats {
public:
    static DecimalFormats load(Database &db);
    void add(const QString &fieldList, int decimals) { m_rows.append({fieldList, decimals}); }
    std::optional<int> decimalsFor(const QString &fieldName) const;
    // "0." followed by one zero per decimal; "0.00" when the field is not listed.
    QString formatFor(const QString &fieldName) const;
    // A number a report computes, under a name of its own: an amount (…JE) shows as the set's
    // amounts, a price or cost (…DJ, …JJ) as its prices, a listed field as its list says; empty for
    // the rest, which keep their own digits.
    QString formatForComputed(const QString &fieldName) const;

private:
    QList<QPair<QString, int>> m_rows;
};

// The goods term and attribute captions: SPBM or FieldTag::GoodsCode "<goods word>编码", SPTM or
// FieldTag::GoodsBarcode "…条码", SPMC or FieldTag::GoodsName "…名称", SX01..SX04 the attribute captions.
void applyFieldLabel(DataField &field, const AccountSetSettings &state);

// Captions and decimal formats of every field; a listed numeric field also takes the decimals as its
// size.
void applyFieldFormats(CachedDataSet &dataSet, Database &db, const AccountSetSettings &state);

// Gives every number field without a format of its own formatForComputed's, so that screen and print
// show a report's amounts alike.
void applyComputedNumberFormats(CachedDataSet &dataSet, const DecimalFormats &formats);

// Conceals every field of the dataset the operator may not read (costs, without the cost right).
void applyCostHiding(CachedDataSet &dataSet, const OperatorRights &state, const QString &extra = {});

enum class ClientFieldKind {
    Text, // `size` characters
    Integer,
    Number,         // 16 digits, 4 decimals
    Date,           // a date-time shown as a date
    DateTime,       // shown with its time of day
    DateTimeAsDate, // a date-time column ten characters wide, shown as a date
};

// One field of an in-memory dataset; `displayWidth` is in characters. Returns the field's index.
int addClientField(CachedDataSet &dataSet, const QString &name, const QString &caption, bool visible, int displayWidth,
                   int size, ClientFieldKind kind);

enum class CustomFieldAccess { Editable, ReadOnly };

// Adds the user-defined fields of GG_ZD (ordered by XH) as hidden columns: "字符型" text of KD
// characters, "数值型" numbers of KD digits and XSW decimals, any other type a column that is never
// written. Editable ones get blue titles. A grid on the dataset shows the new columns by itself.
// Throws DbError for a name that is not a plain identifier.
void addCustomFields(CachedDataSet &dataSet, Database &db, CustomFieldAccess access);
