#pragma once

#include <cstdint>

// What depotrix-xlsreader writes on its standard output for the program that started it: the cells of
// one sheet, row by row. Every number is little-endian.
//
//   "DXLS1"
//   'D' u32 rows, u32 columns                   once, first
//   rows x columns cells, each one of
//     'N'                                       empty
//     'I' i32                                   whole number
//     'F' f64                                   number
//     'T' | 'd' | 't' | 'h'  u32 n, n bytes     text, date, date and time, time of day (UTF-8)
//   'Z'                                         after the last cell
//
// A refusal ends the stream instead, at any record boundary: 'E' u8 stage, i32 FreeXL code.
// The reader may die or hang on a damaged file; the program treats anything else as damage.
namespace xlsstream {

inline constexpr char kMagic[] = "DXLS1";
inline constexpr int kMagicSize = 5;

enum Tag : char {
    Dimensions = 'D',
    Empty = 'N',
    Integer = 'I',
    Number = 'F',
    Text = 'T',
    Date = 'd',
    DateTime = 't',
    Time = 'h',
    End = 'Z',
    Refusal = 'E',
};

enum Stage : std::uint8_t {
    Open = 1,
    SheetCount = 2,
    NoSheet = 3,
    SelectSheet = 4,
    SheetDimensions = 5,
    TooManyRows = 6,
    TooManyColumns = 7,
    Cell = 8,
};

} // namespace xlsstream
