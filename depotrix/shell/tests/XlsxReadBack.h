/*
 * Runs openpyxl on a written workbook and returns its view of the active sheet as JSON: merged
 * ranges, cells, max row and column, and column widths. cell then picks one cell out of that by
 * its reference. A cell with no value is listed only when it has a left border, so bordered blanks
 * can be checked too.
 */
#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

// Reads the workbook back with openpyxl, an independent reader, and returns what it saw.
inline QJsonObject readBack(const QString &file)
{
    static const char *script = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
cells = []
for row in ws.iter_rows():
    for c in row:
        if c.value is None and not c.border.left.style:
            continue
        v = c.value
        if hasattr(v, 'isoformat'):
            v = v.isoformat(sep=' ')
        cells.append({'ref': c.coordinate, 'value': v, 'type': c.data_type, 'format': c.number_format,
                      'border': c.border.left.style or '', 'font': c.font.name or '', 'size': c.font.sz or 0,
                      'align': c.alignment.horizontal or ''})
widths = {k: v.width for k, v in ws.column_dimensions.items()}
print(json.dumps({'merged': [str(r) for r in ws.merged_cells.ranges], 'cells': cells,
                  'max_row': ws.max_row, 'max_column': ws.max_column, 'widths': widths}))
)PY";
    QProcess python;
    // Debian's interpreter, which has python3-openpyxl, even where another python3 comes first on PATH.
    const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                  : QStringLiteral("python3");
    python.start(interpreter, {QStringLiteral("-c"), QString::fromUtf8(script), file});
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // If the script fails, the output does not parse and this gives an empty object. Lookups then
    // find nothing, while the EXPECTs above record the failure.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

inline QJsonObject cell(const QJsonObject &sheet, const QString &ref)
{
    // A linear scan that returns an empty object when the reference is missing, as it is for a
    // blank cell with no left border.
    for (const QJsonValue &c : sheet[QStringLiteral("cells")].toArray())
        if (c.toObject()[QStringLiteral("ref")].toString() == ref)
            return c.toObject();
    return {};
}
