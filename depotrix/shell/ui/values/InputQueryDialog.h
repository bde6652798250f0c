#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The one-line input dialog. Masked hides the typed characters; NoCancel has no cancel button, so
// the user must answer.
class InputQueryDialog : public QDialog {
    Q_OBJECT
public:
    enum Mode { Plain = 0, Masked = 1, NoCancel = 2 };

    InputQueryDialog(const QString &caption, const QString &prompt, Mode mode, const QString &text,
                     QWidget *parent = nullptr);
    QString text() const;
    QLineEdit *edit() const { return m_edit; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

public slots:
    void reject() override;

private:
    Mode m_mode;
    QLabel *m_prompt;
    QLineEdit *m_edit;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

// Shows the dialog over `parent`; on OK `text` receives the typed value and the result is true.
bool inputText(QWidget *parent, const QString &caption, const QString &prompt, InputQueryDialog::Mode mode,
               QString &text);
