#pragma once

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <xlsxwriter.h>

// Workbooks made inside a test, so no binary fixture is kept: .xlsx through libxlsxwriter, .xls
// through Debian's python3-xlwt.

struct SheetSpec {
    QString name = QStringLiteral("Sheet1");
    // Row 1 first. QString: text; int/double: a number; QDateTime: a number in a date format;
    // null: the cell is left out.
    QList<QVariantList> rows;
};

inline void writeXlsxSheets(const QString &path, const QList<SheetSpec> &sheets)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    ASSERT_NE(book, nullptr);
    lxw_format *dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd hh:mm:ss");
    for (const SheetSpec &spec : sheets) {
        lxw_worksheet *sheet = workbook_add_worksheet(book, spec.name.toUtf8().constData());
        for (int r = 0; r < spec.rows.size(); ++r) {
            for (int c = 0; c < spec.rows[r].size(); ++c) {
                const QVariant &v = spec.rows[r][c];
                if (v.isNull())
                    continue;
                if (v.metaType().id() == QMetaType::QString) {
                    worksheet_write_string(sheet, r, c, v.toString().toUtf8().constData(), nullptr);
                } else if (v.metaType().id() == QMetaType::QDateTime) {
                    const QDateTime dt = v.toDateTime();
                    lxw_datetime stamp{dt.date().year(), dt.date().month(),  dt.date().day(),
                                       dt.time().hour(), dt.time().minute(), double(dt.time().second())};
                    worksheet_write_datetime(sheet, r, c, &stamp, dateFormat);
                } else {
                    worksheet_write_number(sheet, r, c, v.toDouble(), nullptr);
                }
            }
        }
    }
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

inline void writeXlsx(const QString &path, const QList<QVariantList> &rows)
{
    writeXlsxSheets(path, QList<SheetSpec>{{QStringLiteral("Sheet1"), rows}});
}

// An .xls with one sheet "Sheet1"; `python` is a statement list run with ws (the sheet) and
// `date_style` defined, e.g. "ws.write(0, 0, u'编码')".
inline void writeXlsWithXlwt(const QString &path, const QString &python)
{
    const QString script = QStringLiteral("import sys, datetime, xlwt\n"
                                          "wb = xlwt.Workbook(encoding='utf-8')\n"
                                          "ws = wb.add_sheet('Sheet1')\n"
                                          "date_style = xlwt.easyxf(num_format_str='yyyy-mm-dd hh:mm:ss')\n"
                                          "%1\n"
                                          "wb.save(sys.argv[1])\n")
                               .arg(python);
    QProcess process;
    const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                  : QStringLiteral("python3");
    process.start(interpreter, {QStringLiteral("-c"), script, path});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}
