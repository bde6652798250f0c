#pragma once

#include <QString>

// What a field holds. Values are kept as: Text/Flag QString ("T"/"F" for Flag), Integer qlonglong,
// Number Decimal, DateTime QDateTime, Blob QByteArray; a null value is an invalid QVariant.
enum class FieldKind { Text, Integer, Number, DateTime, Flag, Blob };

// What a form marks a field as; one meaning each.
enum class FieldTag {
    None,
    NotInLayout,  // no row in the operator's grid layout (a row number, say)
    OwnTextCheck, // the form checks typed numbers itself; no decimal-text check
    GoodsCode,    // captioned "<goods word>编码" like SPBM
    GoodsBarcode, // "<goods word>条码" like SPTM
    GoodsName,    // "<goods word>名称" like SPMC
};

// One field of a dataset, and at the same time the description of the grid column that shows it.
struct DataField {
    QString name; // column name in the query; matched without regard to case
    FieldKind kind = FieldKind::Text;
    QString label{}; // title; "A|B" gives a two-row title; empty = name
    bool visible = true;
    FieldTag tag = FieldTag::None;
    bool exportsTimeOfDay = false; // DateTime: a sheet shows the time of day too (grids show the date)
    int size = 0;                  // Text: length in characters; Number: decimals
    int precision = 0;             // Number: total digits
    QString displayFormat{};       // Number: "0.00" (decimals = zeros after the point); DateTime: a Qt date format
    int displayWidth = 0;          // pixels; 0 = the grid decides
    bool editableTitle = false;    // blue title: a column the user is meant to edit
    bool readOnly = false;
    bool stored = true;     // false: shown and edited in memory, never written (lookup, computed)
    bool concealed = false; // never shown, whatever a layout says (see CachedDataSet::concealField)

    QString caption() const { return label.isEmpty() ? name : label; }
    bool isNumeric() const { return kind == FieldKind::Number || kind == FieldKind::Integer; }
};
