#pragma once

#include <QDialog>

class MessageSink;
class QLabel;
class QPlainTextEdit;

// Stands in for a report designer: the template's text in an editor, checked before it is saved,
// and a preview of how its bands fall on the page (variables left empty), with the names the
// template may use listed under it (`names`). It shows `text`, the file's as the caller read it or
// the start of a file that is not there yet, which is written only by a save.
class TemplateEditorDialog : public QDialog {
    Q_OBJECT
public:
    TemplateEditorDialog(const QString &path, const QByteArray &text, MessageSink &messages, QWidget *parent = nullptr,
                         const QString &names = {});

    QPlainTextEdit *editor() const { return m_editor; }
    QLabel *variablesLabel() const { return m_variables; }
    // Checks and writes the text; false (after a message) when it is not a valid template.
    bool save();
    bool isModified() const;

protected:
    void reject() override;

private:
    bool check();
    void preview();

    QString m_path;
    MessageSink &m_messages;
    QPlainTextEdit *m_editor = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_variables = nullptr;
};
