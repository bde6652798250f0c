#include "depotrix/shell/ui/grid/CellFocusKeeper.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {

// A modal dialog in a window other than `grid`'s is running: the focus left the grid for it.
QWidget *dialogOver(const QWidget *grid)
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal != grid->window() ? modal : nullptr;
}

} // namespace

CellFocusKeeper::CellFocusKeeper(QAbstractItemView *view, QWidget *grid) : QObject(grid), m_view(view), m_grid(grid)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *from, QWidget *) { focusMoved(from); });
}

void CellFocusKeeper::focusMoved(QWidget *from)
{
    if (!from || (from != m_grid && !m_grid->isAncestorOf(from)))
        return;
    if (QWidget *dialog = dialogOver(m_grid)) {
        const QModelIndex cell = m_view->currentIndex();
        m_row = cell.row();
        m_column = cell.column();
        watchDialog(dialog);
    }
}

void CellFocusKeeper::watchDialog(QWidget *dialog)
{
    if (m_dialog)
        m_dialog->removeEventFilter(this);
    m_dialog = dialog;
    dialog->installEventFilter(this);
}

bool CellFocusKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dialog && event->type() == QEvent::Hide) {
        m_dialog->removeEventFilter(this);
        m_dialog = nullptr;
        // After the dialog's caller has had its say about the focus, and after Qt's own restoring.
        QTimer::singleShot(0, this, &CellFocusKeeper::giveBack);
    }
    return false;
}

void CellFocusKeeper::giveBack()
{
    if (!m_view->isVisible())
        return;
    // The dialog was followed by another (a message after the pick): the grid waits for that one.
    if (QWidget *next = dialogOver(m_grid)) {
        watchDialog(next);
        return;
    }
    const QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == m_grid || m_grid->isAncestorOf(focus)))
        return;
    if (focus && focus->isVisible() && !focus->isAncestorOf(m_grid))
        return;
    if (!m_view->currentIndex().isValid() && m_row >= 0 && m_row < m_view->model()->rowCount()
        && m_column < m_view->model()->columnCount())
        m_view->setCurrentIndex(m_view->model()->index(m_row, m_column));
    m_view->window()->activateWindow();
    m_view->setFocus(Qt::OtherFocusReason);
}
