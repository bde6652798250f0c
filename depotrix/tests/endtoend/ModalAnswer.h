#pragma once

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <functional>

// Runs `answer` on the modal dialog of type Dialog once the next call has shown it; a dialog the
// answer left open is then cancelled.
template <typename Dialog>
void answerModal(std::function<void(Dialog *)> answer)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        answer(dialog);
        if (dialog->isVisible())
            static_cast<QDialog *>(dialog)->reject();
    });
    poll->start();
}

// Types the path into a file dialog's name box and accepts it, as a user would. selectFile() leaves the
// box alone while it has the focus, so a test that used it passed or failed by when the dialog got focus.
inline void acceptFileName(QFileDialog *dialog, const QString &path)
{
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (name)
        name->setText(path);
    else
        dialog->selectFile(path);
    static_cast<QDialog *>(dialog)->accept();
}
