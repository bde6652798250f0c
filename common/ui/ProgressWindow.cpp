#include "common/ui/ProgressWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QProgressDialog>

#include <functional>

namespace {
// Work shorter than this shows only the busy cursor.
constexpr int kShowAfterMs = 800;
constexpr int kRepaintEveryMs = 50;
constexpr int kSteps = 1000;

// Drops the user's input to every window but a progress window and a modal dialog the work opens on
// top, from the start of the work (the progress window blocks its parent only once it shows, after a
// moment). The window the work was started from waits too, even while it is the modal one on top: a
// second click there would start the work again inside the first.
class InputGate : public QObject {
public:
    explicit InputGate(QWidget *startedFrom) : m_startedFrom(startedFrom) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A window's own copy of an event passes: the widget it is meant for gets its own, judged here.
        // A shortcut goes to its action or shortcut object instead, not to a widget.
        if (!watched->isWidgetType() && event->type() != QEvent::Shortcut)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
            if (reachable(watched))
                return false;
            event->ignore();
            return true;
        case QEvent::ShortcutOverride:
            if (reachable(watched))
                return false;
            event->accept(); // taken, so no shortcut of another window runs
            return true;
        case QEvent::Close:
            // The window system's close box of another window: that window waits for the work.
            if (!event->spontaneous() || reachable(watched))
                return false;
            event->ignore();
            return true;
        default:
            return false;
        }
    }

private:
    bool reachable(QObject *watched) const
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return false;
        QWidget *window = widget->window();
        return qobject_cast<QProgressDialog *>(window)
               || (window == QApplication::activeModalWidget() && window != m_startedFrom);
    }

    QPointer<QWidget> m_startedFrom;
};

// The window the work is started from: the progress window's own, else the modal dialog on top.
QWidget *startedFrom(QWidget *parent)
{
    return parent ? parent->window() : QApplication::activeModalWidget();
}

// Calls back when a modal window other than `own` is shown anywhere in the program.
class ModalWatch : public QObject {
public:
    ModalWatch(const QWidget *own, std::function<void()> shown) : m_own(own), m_shown(std::move(shown))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched != m_own && watched->isWidgetType()) {
            const auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow() && widget->isModal())
                m_shown();
        }
        return false;
    }

private:
    const QWidget *m_own;
    std::function<void()> m_shown;
};

} // namespace

// Turns the buttons of a dialog that starts work off while the work runs, so that it plainly cannot
// be started again, and turns them back on after.
class ProgressWindow::ButtonsOff {
public:
    explicit ButtonsOff(QWidget *window)
    {
        if (!qobject_cast<QDialog *>(window))
            return;
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
            if (button->window() == window && button->isEnabled()) {
                button->setEnabled(false);
                m_switchedOff << button;
            }
    }
    ~ButtonsOff()
    {
        for (const QPointer<QAbstractButton> &button : m_switchedOff)
            if (button)
                button->setEnabled(true);
    }
    ButtonsOff(const ButtonsOff &) = delete;
    ButtonsOff &operator=(const ButtonsOff &) = delete;

private:
    QList<QPointer<QAbstractButton>> m_switchedOff;
};

ProgressWindow::ProgressWindow(QWidget *parent, const QString &caption, const QString &label)
    : m_dialog(std::make_unique<QProgressDialog>(label, QStringLiteral("取消"), 0, kSteps, parent)),
      m_inputGate(std::make_unique<InputGate>(startedFrom(parent))),
      m_buttonsOff(std::make_unique<ButtonsOff>(startedFrom(parent)))
{
    qApp->installEventFilter(m_inputGate.get());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_dialog->setWindowTitle(caption);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(kShowAfterMs);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
    m_watch = std::make_unique<ModalWatch>(m_dialog.get(), [this] { stepAside(); });
    m_sinceStart.start();
}

ProgressWindow::~ProgressWindow()
{
    m_watch.reset();
    m_dialog->close();
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(m_inputGate.get());
    m_buttonsOff.reset();
}

void ProgressWindow::stepAside()
{
    m_cancelled = m_cancelled || m_dialog->wasCanceled();
    // reset() also stops the dialog's own timer, which would show it again over the box.
    m_dialog->reset();
    m_dialog->hide();
    m_sinceStart.restart();
}

bool ProgressWindow::advance(qint64 done, qint64 total)
{
    // The first step repaints at once, then every few milliseconds.
    if (!m_sinceRepaint.isValid() || m_sinceRepaint.elapsed() >= kRepaintEveryMs) {
        if (total > 0) {
            m_dialog->setValue(int(qBound(qint64(0), done * kSteps / total, qint64(kSteps))));
        } else {
            // The dialog shows itself only as its value moves: without a total it is shown here.
            if (m_dialog->maximum() != 0)
                m_dialog->setRange(0, 0);
            if (!m_dialog->isVisible() && m_sinceStart.elapsed() >= kShowAfterMs)
                m_dialog->show();
        }
        QApplication::processEvents();
        m_sinceRepaint.start();
    }
    return !m_cancelled && !m_dialog->wasCanceled();
}

void ProgressWindow::cancel()
{
    m_dialog->cancel();
}

ProgressOnDemand::ProgressOnDemand(QWidget *parent, QString caption, QString label)
    : m_parent(parent), m_caption(std::move(caption)), m_label(std::move(label))
{
}

ProgressOnDemand::~ProgressOnDemand() = default;

bool ProgressOnDemand::advance(qint64 done, qint64 total)
{
    if (!m_window)
        m_window = std::make_unique<ProgressWindow>(m_parent, m_caption, m_label);
    return m_window->advance(done, total);
}
