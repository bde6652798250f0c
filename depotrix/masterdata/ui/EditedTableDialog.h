#pragma once

#include <QDialog>

#include <functional>

class DataGrid;
class EditedTable;
class MessageSink;
class RecordNavigator;

// The modal editor of one small table (stock-in and stock-out kinds, positions, the pinyin table):
// a grid with a navigator and the buttons "保存[&S]", "导出[&O]", "打印[&P]", "退出[&E]". The rules are
// the controller's; closing with unsaved changes asks its question.
class EditedTableDialog : public QDialog {
    Q_OBJECT
public:
    // `appendRow` adds a row through the controller's rules and returns its index.
    EditedTableDialog(EditedTable &table, std::function<int()> appendRow, const QString &caption, QString inOutPath,
                      QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    RecordNavigator *navigator() const { return m_navigator; }

    void save();
    void exportRows();
    void printRows();

    // Esc and "退出[&E]" come here too: the controller may keep the dialog open.
    void done(int result) override;

private:
    EditedTable &m_table;
    MessageSink &m_messages;
    QString m_inOutPath;
    DataGrid *m_grid = nullptr;
    RecordNavigator *m_navigator = nullptr;
};
