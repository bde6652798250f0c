#pragma once

#include "depotrix/masterdata/CodeTableEditor.h"

#include <QDialog>

class DataGrid;
class QCheckBox;
class QComboBox;
class QLineEdit;
class RecordNavigator;

// "<<title>>选择": picks a row of a simple code table, which can be edited on the spot. The rows are
// filtered as the filter text is typed ("全部", "编码", "名称", "简拼"); a double click (while
// "双击选中" is ticked), "+", "选中[&O]" or Enter in a non-empty filter chooses the current row; Esc or
// "退出[&E]" closes. Closing with unsaved edits asks first.
class CodeChoiceDialog : public QDialog {
    Q_OBJECT
public:
    // Throws DbError when `table` is not a code table.
    CodeChoiceDialog(Database &db, MessageSink &messages, const QString &title, const QString &table,
                     const QString &filter, QWidget *parent = nullptr);

    // The chosen row once the dialog was accepted.
    const std::optional<CodeChoice> &choice() const { return m_choice; }

    CodeTableEditor &editor() { return m_editor; }
    DataGrid *grid() const { return m_grid; }
    QComboBox *filterField() const { return m_filterField; }
    QLineEdit *filterText() const { return m_filterText; }
    QCheckBox *doubleClickChooses() const { return m_doubleClickChooses; }
    RecordNavigator *navigator() const { return m_navigator; }

    // The buttons' actions.
    void choose();
    void save();
    void rebuildInitials();

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyFilter();
    void showRows();

    MessageSink &m_messages;
    CodeTableEditor m_editor;
    std::optional<CodeChoice> m_choice;
    DataGrid *m_grid = nullptr;
    QComboBox *m_filterField = nullptr;
    QLineEdit *m_filterText = nullptr;
    QCheckBox *m_doubleClickChooses = nullptr;
    RecordNavigator *m_navigator = nullptr;
};
