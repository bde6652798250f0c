#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The one-line input dialog. Mode 1 masks the typed characters; mode 2 has no cancel button, so the
// user must answer.
class InputQueryDialog : public QDialog {
    Q_OBJECT
public:
    enum Mode { Plain = 0, Masked = 1, NoCancel = 2 };

    InputQueryDialog(const QString &caption, const QString &prompt, int mode, const QString &text,
                     QWidget *parent = nullptr);
    QString text() const;
    QLineEdit *edit() const { return m_edit; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

public slots:
    void reject() override;

private:
    int m_mode;
    QLabel *m_prompt;
    QLineEdit *m_edit;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

// Shows the dialog over `parent`; on OK `text` receives the typed value and the result is true.
bool inputText(QWidget *parent, const QString &caption, const QString &prompt, int mode, QString &text);
