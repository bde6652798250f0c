/*
 * Builds and runs the one-line input dialog. The constructor lays out the prompt, the edit and the
 * buttons according to the mode, reject() refuses to close a NoCancel dialog, and inputText runs
 * the dialog modally and copies the edited text back only when the user accepts.
 */
#include "depotrix/shell/ui/values/InputQueryDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

InputQueryDialog::InputQueryDialog(const QString &caption, const QString &prompt, Mode mode, const QString &text,
                                   QWidget *parent)
    : QDialog(parent), m_mode(mode), m_prompt(new QLabel(prompt, this)), m_edit(new QLineEdit(text, this)),
      m_ok(new QPushButton(QStringLiteral("确定[&O]"), this)),
      m_cancel(new QPushButton(QStringLiteral("取消[&C]"), this))
{
    setWindowTitle(caption);
    // Clears only the help-button hint and keeps every other window flag.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (mode == Masked)
        m_edit->setEchoMode(QLineEdit::Password);
    // As the default button, OK is pressed by Enter in the edit, so Enter accepts the dialog.
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    // The cancel button is still created and owned by the dialog, only hidden, so cancelButton()
    // returns it in every mode.
    if (mode == NoCancel) {
        // OK takes the cancel button's place at the right.
        m_cancel->hide();
    } else {
        buttons->addWidget(m_cancel);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
    // With the initial text preselected, the user's first keystroke replaces it.
    m_edit->selectAll();
    m_edit->setFocus();
}

void InputQueryDialog::reject()
{
    // Without a cancel button neither Esc nor the close box may dismiss the question.
    if (m_mode != NoCancel)
        QDialog::reject();
}

QString InputQueryDialog::text() const
{
    return m_edit->text();
}

bool inputText(QWidget *parent, const QString &caption, const QString &prompt, InputQueryDialog::Mode mode,
               QString &text)
{
    InputQueryDialog dialog(caption, prompt, mode, text, parent);
    // On rejection `text` keeps the value the caller passed in.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.text();
    return true;
}
