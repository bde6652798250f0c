#pragma once

#include <QObject>
#include <QPointer>

class QAbstractItemView;
class QWidget;

// Gives a grid the keyboard back, on the cell it stood on, once a dialog opened from it (a picker
// behind a cell's "…", a list a typed text opens, a question) has closed. Left to itself the focus
// stays with the closed dialog, and what is typed next is lost or reaches another window. Where the
// dialog's work put the focus somewhere else on purpose (another form, a header box), it stays there.
class CellFocusKeeper : public QObject {
public:
    // `grid` holds `view` and any other part whose focus counts as the grid's (a frozen-column view,
    // the cell editors).
    CellFocusKeeper(QAbstractItemView *view, QWidget *grid);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusMoved(QWidget *from);
    void watchDialog(QWidget *dialog);
    void giveBack();

    QAbstractItemView *m_view;
    QWidget *m_grid;
    QPointer<QWidget> m_dialog;
    int m_row = -1;
    int m_column = -1;
};
