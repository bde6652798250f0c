#pragma once

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

using FormCheck = bool (*)(const QWidget *);

struct SeenModal {
    bool ownForm = false;
    QString title;
    std::string description;
};

// Runs `run` and catches every modal window it shows: records it, lets `answer` deal with it, and
// closes what is still open, so the item's exec() returns and the test goes on.
inline QList<SeenModal> catchingModals(const std::function<void()> &run, FormCheck ownForm,
                                       const std::function<void(QWidget *)> &answer)
{
    QList<SeenModal> seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        seen.append({ownForm && ownForm(modal), modal->windowTitle(),
                     std::string(modal->metaObject()->className()) + " \"" + modal->objectName().toStdString() + "\" ["
                         + modal->windowTitle().toStdString() + "]"});
        answer(modal);
        if (!modal->isVisible())
            return;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->done(QDialog::Rejected); // also one whose reject() refuses, like the lock
        else
            modal->close();
    });
    poll.start();
    run();
    poll.stop();
    return seen;
}
