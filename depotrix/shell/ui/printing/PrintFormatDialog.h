#pragma once

#include "depotrix/shell/printing/PrintFormatSettings.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

// The setting of one print format: an employee's own template on this computer, or, for the
// administrator, the account set's shared template. Whatever way it is closed, the values are kept;
// copies or lines per page out of range are refused and keep it open.
class PrintFormatDialog : public QDialog {
    Q_OBJECT
public:
    PrintFormatDialog(const PrintFormatScope &scope, PrintFormatKind kind, const QString &shortName,
                      MessageSink &messages, QWidget *parent = nullptr);

    QLineEdit *fileEdit() const { return m_file; }
    QCheckBox *previewBox() const { return m_preview; }
    QLineEdit *rowsEdit() const { return m_rows; }
    QLineEdit *copiesEdit() const { return m_copies; }
    void design();
    void browse();

    void done(int result) override;

private:
    PrintFormatScope m_scope;
    MessageSink &m_messages;
    PrintFormatSettings m_settings;
    QLineEdit *m_file = nullptr;
    QCheckBox *m_preview = nullptr;
    QLineEdit *m_rows = nullptr;
    QLineEdit *m_copies = nullptr;
};

// Opens the setting of a format unless the employee uses global formats (then says why not).
void showPrintFormatSetup(const PrintFormatScope &scope, PrintFormatKind kind, const QString &shortName,
                          MessageSink &messages, QWidget *parent);

// "设计": opens the editor on a format's template file (a bare name taken in `folder`), or says that
// it is missing.
void designTemplate(const QString &fullName, const QString &folder, const QString &fileName, MessageSink &messages,
                    QWidget *parent);

// "浏览": the open dialog for a template file of the format; empty when cancelled.
QString chooseTemplateFile(const QString &fullName, const QString &folder, QWidget *parent);
