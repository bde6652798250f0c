/*
 * Declares a modal dialog for editing one grid's per-operator column layout. It holds the
 * GridLayoutEditor by value and exposes the rows grid, the frozen-column spin box and the save
 * button through accessors. Because done is overridden, accept, reject and closing by the window
 * all pass through it.
 */
#pragma once

#include "depotrix/shell/gridstyle/GridLayoutEditor.h"

#include <QDialog>

class DataGrid;
class Database;
class MessageSink;
class QPushButton;
class QSpinBox;
struct OperatorRights;

// "表栏设置": the operator's own captions, widths, visibility and frozen columns of one grid.
class GridLayoutDialog : public QDialog {
    Q_OBJECT
public:
    GridLayoutDialog(DataGrid &grid, Database &db, const OperatorRights &state, MessageSink &messages,
                     const QString &key, const QString &extra = {}, QWidget *parent = nullptr);

    GridLayoutEditor &editor() { return m_editor; }
    DataGrid *rowsGrid() const { return m_rowsGrid; }
    QSpinBox *lockedEdit() const { return m_lockedEdit; }
    QPushButton *saveButton() const { return m_save; }

    void done(int result) override;

private:
    GridLayoutEditor m_editor;
    // A reference, so the sink must outlive the dialog.
    MessageSink &m_messages;
    DataGrid *m_rowsGrid = nullptr;
    QSpinBox *m_lockedEdit = nullptr;
    QPushButton *m_save = nullptr;
};

// Opens the dialog modally on the grid.
void showGridLayoutDialog(DataGrid &grid, Database &db, const OperatorRights &state, MessageSink &messages,
                          const QString &key, const QString &extra = {}, QWidget *parent = nullptr);
