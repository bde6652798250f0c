#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include <gtest/gtest.h>

#include <zip.h>

// An .xlsx package written part by part, for workbooks no spreadsheet program would write: parts
// nested too deep, a huge text packed small.
using PackagePart = QPair<QString, QByteArray>;

inline void writePackage(const QString &path, const QList<PackagePart> &parts)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const PackagePart &part : parts) {
        zip_source_t *source = zip_source_buffer(archive, part.second.constData(), zip_uint64_t(part.second.size()), 0);
        ASSERT_NE(source, nullptr);
        const zip_int64_t index = zip_file_add(archive, part.first.toUtf8().constData(), source, ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0);
        // The fastest level: a huge part of one repeated byte still packs to under a megabyte.
        ASSERT_EQ(zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1), 0);
    }
    // The buffers are read while closing, so they must live until then.
    ASSERT_EQ(zip_close(archive), 0);
}

// A workbook of one sheet "Sheet1": `sheetData` is what its <sheetData> holds, `sharedItems` the <si>
// items of its shared strings.
inline void writeWorkbookPackage(const QString &path, const QByteArray &sheetData, const QByteArray &sharedItems = {})
{
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    writePackage(path,
                 {
                     {QStringLiteral("xl/workbook.xml"),
                      "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel
                          + "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
                     {QStringLiteral("xl/_rels/workbook.xml.rels"),
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\""
                          + rel
                          + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                            "<Relationship Id=\"rId2\" Type=\""
                          + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
                     {QStringLiteral("xl/worksheets/sheet1.xml"),
                      "<worksheet xmlns=\"" + main + "\"><sheetData>" + sheetData + "</sheetData></worksheet>"},
                     {QStringLiteral("xl/sharedStrings.xml"), "<sst xmlns=\"" + main + "\">" + sharedItems + "</sst>"},
                 });
}
