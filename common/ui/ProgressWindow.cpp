#include "common/ui/ProgressWindow.h"

#include <QApplication>
#include <QEvent>
#include <QProgressDialog>

#include <functional>

namespace {
// Work shorter than this shows only the busy cursor.
constexpr int kShowAfterMs = 800;
constexpr int kRepaintEveryMs = 50;
constexpr int kSteps = 1000;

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

ProgressWindow::ProgressWindow(QWidget *parent, const QString &caption, const QString &label)
    : m_dialog(std::make_unique<QProgressDialog>(label, QStringLiteral("取消"), 0, kSteps, parent))
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_dialog->setWindowTitle(caption);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(kShowAfterMs);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
    m_watch = std::make_unique<ModalWatch>(m_dialog.get(), [this] { stepAside(); });
    m_sinceStart.start();
    m_sinceRepaint.start();
}

ProgressWindow::~ProgressWindow()
{
    m_watch.reset();
    m_dialog->close();
    QApplication::restoreOverrideCursor();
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
    if (m_sinceRepaint.elapsed() >= kRepaintEveryMs) {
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
        m_sinceRepaint.restart();
    }
    return !m_cancelled && !m_dialog->wasCanceled();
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
