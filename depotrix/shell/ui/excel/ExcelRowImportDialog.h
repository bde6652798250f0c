#pragma once

#include "depotrix/shell/excel/ExcelRowImport.h"

#include <QDialog>

class Database;
class DataGrid;
class MessageSink;
class QLineEdit;

// "导入外部数据": the column mapping of a caller key and the workbook whose rows go into the caller's
// dataset. The work is ExcelRowImport's; the dialog only shows it.
class ExcelRowImportDialog : public QDialog {
    Q_OBJECT
public:
    ExcelRowImportDialog(ExcelRowImport &import, MessageSink &messages, QWidget *parent = nullptr);

    // The workbook, as "浏览..." chooses it.
    void chooseSource(const QString &fileName);
    DataGrid *grid() const { return m_grid; }
    int rowsImported() const { return m_imported; }

private:
    ExcelRowImport &m_import;
    MessageSink &m_messages;
    DataGrid *m_grid = nullptr;
    QLineEdit *m_file = nullptr;
    int m_imported = 0;
};

// The import entry point of a form's grid: shows "导入外部数据" for `target` under the caller key
// ("RKD", "ZL_SP", ...), offering only the fields the operator may write, and returns how many rows were appended to
// it. Saving them is the caller's.
int importExcelRows(QWidget *parent, Database &db, MessageSink &messages, CachedDataSet &target,
                    const OperatorRights &state, const QString &key, const RowImportHooks &hooks = {});
