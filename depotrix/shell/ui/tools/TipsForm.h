#pragma once

#include <QWidget>

class Database;
class DataGrid;
class MessageSink;
class QDataWidgetMapper;
class QPlainTextEdit;
class TipsList;

// "日积月累": the questions in a grid, the answer of the current one below; every change is written
// at once.
class TipsForm : public QWidget {
    Q_OBJECT
public:
    TipsForm(Database &db, MessageSink &messages, QWidget *parent = nullptr);

    TipsList &tips() const { return *m_tips; }
    DataGrid &grid() const { return *m_grid; }
    QPlainTextEdit &answer() const { return *m_answer; }
    int currentRow() const;

    // The navigator.
    void moveTo(int row);
    void insertTip();
    void deleteTip();
    void editTip();
    void postTip();
    void cancelTip();
    void refresh();

private:
    TipsList *m_tips = nullptr;
    DataGrid *m_grid = nullptr;
    QPlainTextEdit *m_answer = nullptr;
    QDataWidgetMapper *m_mapper = nullptr;
};
