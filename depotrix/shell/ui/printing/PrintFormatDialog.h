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

// The template of a format that 设计 opens.
struct TemplateDesign {
    PrintFormatKind kind = PrintFormatKind::Document;
    QString shortName;
    QString fullName; // the format's name, as messages give it
    QString newName;  // what a new file is named after: FullName, and a document format's Attribute
    QString folder;   // where a bare file name is taken
    QString fileName;
};

// "设计": opens the editor on the format's template file, or says that it is missing or, as a print
// would, that it is too big or no template; a format without a file starts from its default
// template, which becomes its file once the editor saved it. The editor lists the variables and row
// fields the format's templates may use. Returns the format's file name now.
QString designTemplate(const TemplateDesign &design, MessageSink &messages, QWidget *parent);

// "浏览": the open dialog for a template file of the format; empty when cancelled. The 格式 dialog
// takes only a file that is a template.
QString chooseTemplateFile(const QString &fullName, const QString &folder, QWidget *parent);
