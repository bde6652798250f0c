#pragma once

#include <QWidget>

#include <functional>

class DataGrid;
class QToolButton;

// The navigator bar of the editing forms: first, prior, next, last, insert and delete over the rows a
// grid shows (rows it hides are skipped). Insert and delete go to the form's controller, which applies
// its rules and tells the user why it refuses.
class RecordNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete };

    explicit RecordNavigator(DataGrid *grid, QWidget *parent = nullptr);

    // Adds a row and returns its index (-1 when refused); the grid then goes to it.
    std::function<int()> insertRow;
    // Deletes the row (false when refused).
    std::function<bool(int row)> deleteRow;

    QToolButton *button(Button which) const { return m_buttons[which]; }
    void go(Button which);

private:
    int shownRow(int from, int step) const;
    void goToRow(int row);

    DataGrid *m_grid;
    QToolButton *m_buttons[6] = {};
};

// Writes the text of a cell editor that is still open into the grid's dataset, as a tool button would
// not (it takes no focus from the editor).
void commitOpenEditor(DataGrid *grid);
