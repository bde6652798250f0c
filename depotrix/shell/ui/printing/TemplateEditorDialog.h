#pragma once

#include <QDialog>

class MessageSink;
class QLabel;
class QPlainTextEdit;

// Stands in for a report designer: the template's text in an editor, checked before it is saved,
// and a preview of how its bands fall on the page (variables left empty), with the variables the
// template may use listed under it. A file that is not there yet starts from `startingText` and is
// written only by a save.
class TemplateEditorDialog : public QDialog {
    Q_OBJECT
public:
    TemplateEditorDialog(const QString &path, MessageSink &messages, QWidget *parent = nullptr,
                         const QByteArray &startingText = {}, const QStringList &variables = {});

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
