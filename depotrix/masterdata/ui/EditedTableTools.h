#pragma once

#include <QString>

#include <functional>

class CachedDataSet;
class MessageSink;
class QHBoxLayout;
class QWidget;

// What the buttons over an edited table run.
struct EditedTableActions {
    std::function<void()> save;
    std::function<void()> exportRows;
    std::function<void()> printRows;
    std::function<void()> exit;
};

// The row of buttons over an edited table, whichever window edits it: 保存[&S] (named "saveButton"),
// 导出[&O], 打印[&P] and 退出[&E], none a dialog's default button, then a stretch.
QHBoxLayout *editedTableTools(QWidget *owner, const EditedTableActions &actions);

// How the rows of an edited table leave its window: the export asks for the file and writes the
// visible fields under `title`; the print previews the visible columns, landscape, with the title on
// the left. A failure is told under "导出" or "打印".
void exportEditedRows(QWidget *parent, CachedDataSet &rows, const QString &title, MessageSink &messages,
                      const QString &inOutPath);
void printEditedRows(QWidget *parent, CachedDataSet &rows, const QString &title, MessageSink &messages);
