#pragma once

#include "depotrix/masterdata/CategoryEditor.h"

#include <QWidget>

class DataGrid;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class RecordNavigator;

// The window of a category tree: the tree on the left (every category, root "*"), the children of
// the selected node in the grid on the right with a navigator, the buttons "保存[&S]", "导出[&O]",
// "打印[&P]", "退出[&E]", and a note on how to use it. Goods categories, partner categories and
// warehouses differ only in their CategoryKind and caption.
class CategoryEditorForm : public QWidget {
    Q_OBJECT
public:
    // `caption` is the window title and the tree root's text; `inOutPath` the folder the export's
    // save dialog opens in.
    CategoryEditorForm(Database &db, MessageSink &messages, CategoryKind kind, const QString &caption,
                       QString inOutPath, QWidget *parent = nullptr);

    CategoryEditor &editor() { return m_editor; }
    QTreeWidget *tree() const { return m_tree; }
    DataGrid *grid() const { return m_grid; }
    RecordNavigator *navigator() const { return m_navigator; }

    // Shows the tree of another kind with `treeCaption` at its root, after offering to save pending
    // changes; false when the wanted save failed and the tree stayed.
    bool showKind(CategoryKind kind, const QString &treeCaption);
    // The export's and print's title: the caption, followed by the tree's when that differs.
    QString listTitle() const;

    // The buttons' actions.
    void save();
    void exportRows();
    void printRows();
    void closeWindow();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showNode(QTreeWidgetItem *current, QTreeWidgetItem *previous);

    Database &m_db;
    MessageSink &m_messages;
    CategoryEditor m_editor;
    QString m_inOutPath;
    QString m_treeCaption;
    QTreeWidget *m_tree = nullptr;
    DataGrid *m_grid = nullptr;
    RecordNavigator *m_navigator = nullptr;
    bool m_restoringNode = false;
};
