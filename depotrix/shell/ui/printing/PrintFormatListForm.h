#pragma once

#include "depotrix/shell/printing/PrintFormats.h"

#include <QWidget>

class CachedDataSet;
class DataGrid;

// The administrator's list of every document (GG_PZ) or report (GG_BB) print format: file, copies,
// lines per page and preview are edited in the grid; saving stores each listed template file in its
// row so every computer prints with it.
class PrintFormatListForm : public QWidget {
    Q_OBJECT
public:
    PrintFormatListForm(Database &db, QString programFolder, PrintFormatKind kind, MessageSink &messages,
                        QWidget *parent = nullptr);

    CachedDataSet &formats() const { return *m_formats; }
    DataGrid &grid() const { return *m_grid; }

    void save();
    void browse();
    // "设计": a row without a template file gets one to start from, the format's default.
    void design();
    // "退出": closes the window the form is shown in.
    void closeWindow();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void reload();
    int currentRow() const;
    QString folderOf(int row) const;

    Database &m_db;
    QString m_programFolder;
    PrintFormatKind m_kind;
    MessageSink &m_messages;
    CachedDataSet *m_formats = nullptr;
    DataGrid *m_grid = nullptr;
};
