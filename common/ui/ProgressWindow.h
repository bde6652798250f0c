#pragma once

#include "common/Progress.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

class QObject;
class QProgressDialog;
class QWidget;

// Shows the busy cursor at once and, when the work is still going after a moment, a progress window with
// 取消 under the caption of the work; the window keeps repainting while the work runs on the calling
// thread. Work that cannot know its total (rows still coming from a query) passes 0 and gets a moving bar.
// While the work runs, the user's clicks, keys and shortcuts reach only the progress window and a
// dialog the work itself asks with: the repainting lets events through, and nothing else may start on
// the connection the work is reading (another 汇总, another form's command, a window closed). The
// buttons of a dialog that starts the work stay off until it ends.
// A message box never sits under it: the window closes as soon as another modal window opens (a result
// told, a question asked) and comes back only with the work's next step.
class ProgressWindow : public Progress {
public:
    ProgressWindow(QWidget *parent, const QString &caption, const QString &label);
    ~ProgressWindow() override;
    ProgressWindow(const ProgressWindow &) = delete;
    ProgressWindow &operator=(const ProgressWindow &) = delete;

    bool advance(qint64 done, qint64 total) override;
    // As 取消 does: the next advance() says stop.
    void cancel();

private:
    void stepAside();

    std::unique_ptr<QProgressDialog> m_dialog;
    std::unique_ptr<QObject> m_inputGate;
    std::unique_ptr<QObject> m_watch;
    class ButtonsOff;
    std::unique_ptr<ButtonsOff> m_buttonsOff;
    QElapsedTimer m_sinceStart;
    QElapsedTimer m_sinceRepaint;
    bool m_cancelled = false;
};

// A ProgressWindow that comes up with the work's first step, not while a question before the work is
// asked.
class ProgressOnDemand : public Progress {
public:
    ProgressOnDemand(QWidget *parent, QString caption, QString label);
    ~ProgressOnDemand() override;

    bool advance(qint64 done, qint64 total) override;

private:
    QWidget *m_parent;
    QString m_caption;
    QString m_label;
    std::unique_ptr<ProgressWindow> m_window;
};
