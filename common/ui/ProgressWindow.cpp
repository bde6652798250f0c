#include "common/ui/ProgressWindow.h"

#include <QApplication>
#include <QProgressDialog>

namespace {
// Work shorter than this shows only the busy cursor.
constexpr int kShowAfterMs = 800;
constexpr int kRepaintEveryMs = 50;
constexpr int kSteps = 1000;
}

ProgressWindow::ProgressWindow(QWidget *parent, const QString &label)
    : m_dialog(std::make_unique<QProgressDialog>(label, QStringLiteral("取消"), 0, kSteps, parent))
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(kShowAfterMs);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
    m_sinceStart.start();
    m_sinceRepaint.start();
}

ProgressWindow::~ProgressWindow()
{
    m_dialog->close();
    QApplication::restoreOverrideCursor();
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
    return !m_dialog->wasCanceled();
}

ProgressOnDemand::ProgressOnDemand(QWidget *parent, QString label) : m_parent(parent), m_label(std::move(label)) {}

ProgressOnDemand::~ProgressOnDemand() = default;

bool ProgressOnDemand::advance(qint64 done, qint64 total)
{
    if (!m_window)
        m_window = std::make_unique<ProgressWindow>(m_parent, m_label);
    return m_window->advance(done, total);
}
