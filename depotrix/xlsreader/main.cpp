/*
 * Opens the workbook named on the command line with FreeXL, picks a worksheet and checks its size
 * against the limits. It then streams a magic header, a dimensions record and one tagged record
 * per cell in row-major order, and finishes with an end tag. All output goes through put, which
 * exits with status 3 on any short write, so that output never reaches the end tag. A FreeXL
 * failure instead writes a refusal record holding the stage and the library's return code.
 */
#include "depotrix/shell/excel/XlsCellStream.h"

#include <freexl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <strings.h>

// depotrix-xlsreader FILE MAX-ROWS MAX-COLUMNS
//
// Reads the sheet named "Sheet1" (any case), else the first, of an Excel 97-2003 workbook and writes
// its cells to standard output (see XlsCellStream.h). FreeXL reads out of bounds on some damaged
// files, so it runs here, in a process of its own that the program limits, watches and may kill,
// never inside the program itself.

namespace {

void put(const void *bytes, std::size_t size)
{
    // Exits rather than returning, so callers can assume each write succeeded.
    if (std::fwrite(bytes, 1, size, stdout) != size)
        std::exit(3);
}

void putByte(char c)
{
    put(&c, 1);
}

void putU32(std::uint32_t v)
{
    // Little-endian on any host: 0x01020304 goes out as bytes 04 03 02 01.
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    put(b, 4);
}

void putText(char tag, const char *text)
{
    // A null text is written as a zero-length string.
    const std::size_t n = text ? std::strlen(text) : 0;
    putByte(tag);
    putU32(static_cast<std::uint32_t>(n));
    if (n > 0)
        put(text, n);
}

[[noreturn]] void refuse(xlsstream::Stage stage, int code)
{
    putByte(xlsstream::Refusal);
    putByte(static_cast<char>(stage));
    putU32(static_cast<std::uint32_t>(code));
    std::fflush(stdout);
    // Status 0 because a refusal is a complete stream; only bad usage and output failures give a
    // nonzero status.
    std::exit(0);
}

void check(int rc, xlsstream::Stage stage)
{
    if (rc != FREEXL_OK)
        refuse(stage, rc);
}

void putCell(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        putByte(xlsstream::Integer);
        // The value is cast to 32 bits, so -1 goes out as 0xFFFFFFFF.
        putU32(static_cast<std::uint32_t>(cell.value.int_value));
        return;
    case FREEXL_CELL_DOUBLE: {
        std::uint64_t bits;
        static_assert(sizeof bits == sizeof cell.value.double_value);
        // Sends the double's raw bits, low word first, so the value is carried exactly.
        std::memcpy(&bits, &cell.value.double_value, sizeof bits);
        putByte(xlsstream::Number);
        putU32(static_cast<std::uint32_t>(bits));
        putU32(static_cast<std::uint32_t>(bits >> 32));
        return;
    }
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return putText(xlsstream::Text, cell.value.text_value);
    case FREEXL_CELL_DATE:
        return putText(xlsstream::Date, cell.value.text_value);
    case FREEXL_CELL_DATETIME:
        return putText(xlsstream::DateTime, cell.value.text_value);
    case FREEXL_CELL_TIME:
        return putText(xlsstream::Time, cell.value.text_value);
    // Any other cell type is written as Empty.
    default:
        putByte(xlsstream::Empty);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fputs("usage: depotrix-xlsreader FILE MAX-ROWS MAX-COLUMNS\n", stderr);
        return 2;
    }
    const unsigned long maxRows = std::strtoul(argv[2], nullptr, 10);
    const unsigned long maxColumns = std::strtoul(argv[3], nullptr, 10);
    // Static so the buffer still exists when stdout is flushed at exit; setvbuf must run before
    // the first write.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    put(xlsstream::kMagic, xlsstream::kMagicSize);

    const void *book = nullptr;
    check(freexl_open(argv[1], &book), xlsstream::Open);
    unsigned int sheets = 0;
    check(freexl_get_info(book, FREEXL_BIFF_SHEET_COUNT, &sheets), xlsstream::SheetCount);
    if (sheets == 0)
        refuse(xlsstream::NoSheet, 0);
    unsigned short chosen = 0;
    // Keeps sheet 0 when no name matches; a failed name lookup just skips that sheet.
    for (unsigned short i = 0; i < sheets; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(book, i, &name) == FREEXL_OK && name && strcasecmp(name, "Sheet1") == 0) {
            chosen = i;
            break;
        }
    }
    check(freexl_select_active_worksheet(book, chosen), xlsstream::SelectSheet);
    unsigned int rows = 0;
    unsigned short columns = 0;
    check(freexl_worksheet_dimensions(book, &rows, &columns), xlsstream::SheetDimensions);
    // Allows one row over the limit: with MAX-ROWS 100, 101 rows pass and 102 are refused.
    if (rows > maxRows + 1)
        refuse(xlsstream::TooManyRows, 0);
    if (columns > maxColumns)
        refuse(xlsstream::TooManyColumns, 0);
    putByte(xlsstream::Dimensions);
    putU32(rows);
    putU32(columns);
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            // A failing cell refuses mid-stream, after the Dimensions record and earlier cells
            // were already written.
            check(freexl_get_cell_value(book, r, c, &cell), xlsstream::Cell);
            putCell(cell);
        }
    }
    putByte(xlsstream::End);
    freexl_close(book);
    // A failed final flush gives status 3 even though End was buffered.
    return std::fflush(stdout) == 0 ? 0 : 3;
}
