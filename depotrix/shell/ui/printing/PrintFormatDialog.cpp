/*
 * Edits one print format's settings in a dialog: template file, preview, lines per page and
 * copies. They are loaded by loadPrintFormatSettings when the dialog is built and stored by
 * savePrintFormatSettings in done, whichever button ended it. 设计 hands the current file name to
 * designTemplate, which opens the template editor, and 浏览 takes a file from chooseTemplateFile
 * only if readTemplateFile accepts it. showPrintFormatSetup is the entry that checks for a refusal
 * before building the dialog; designTemplate and chooseTemplateFile also serve the list form.
 */
#include "depotrix/shell/ui/printing/PrintFormatDialog.h"

#include "depotrix/shell/printing/DefaultTemplates.h"
#include "depotrix/shell/printing/ReportTemplate.h"
#include "depotrix/shell/printing/TemplateHelp.h"
#include "depotrix/shell/ui/printing/TemplateEditorDialog.h"

#include "common/DbError.h"
#include "common/NoticeCaption.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PrintFormatDialog::PrintFormatDialog(const PrintFormatScope &scope, PrintFormatKind kind, const QString &shortName,
                                     MessageSink &messages, QWidget *parent)
    : QDialog(parent), m_scope(scope), m_messages(messages), m_settings(loadPrintFormatSettings(scope, kind, shortName))
{
    // The title comes from the loaded settings and from whether the scope is the administrator's.
    setWindowTitle(printFormatDialogTitle(m_settings, scope.administrator));

    auto *place = new QLabel(
        QStringLiteral("系统默认的打印格式存放位置是：") + QDir::toNativeSeparators(m_settings.place), this);
    place->setWordWrap(true);
    place->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_file = new QLineEdit(m_settings.fileName, this);
    auto *browseButton = new QPushButton(QStringLiteral("浏览[&B]"), this);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file);
    fileRow->addWidget(browseButton);

    m_preview = new QCheckBox(QStringLiteral("打印前先预览"), this);
    m_preview->setChecked(m_settings.preview);
    m_rows = new QLineEdit(m_settings.rows, this);
    m_copies = new QLineEdit(m_settings.copies, this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("打印格式文件："), fileRow);
    form->addRow(QString(), m_preview);
    form->addRow(QStringLiteral("每页打印行数："), m_rows);
    form->addRow(QStringLiteral("打印份数："), m_copies);
    // Hidden rows still hold their loaded text, and done copies that text back into the settings.
    form->setRowVisible(m_rows, m_settings.showRows);
    form->setRowVisible(m_copies, m_settings.showCopies);

    auto *help = new QLabel(QStringLiteral("设计：在编辑窗口中修改打印格式文本；“检查”核对格式，“预览”查看版面，"
                                           "“保存”写回文件。"),
                            this);
    help->setWordWrap(true);

    auto *designButton = new QPushButton(QStringLiteral("设计[&D]"), this);
    auto *exitButton = new QPushButton(QStringLiteral("退出[&E]"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(designButton);
    buttons->addWidget(exitButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(place);
    layout->addLayout(form);
    layout->addWidget(help);
    layout->addLayout(buttons);

    connect(browseButton, &QPushButton::clicked, this, &PrintFormatDialog::browse);
    connect(designButton, &QPushButton::clicked, this, &PrintFormatDialog::design);
    // reject runs through done, so leaving by 退出 also checks and stores the values.
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
}

void PrintFormatDialog::design()
{
    const QString designed = designTemplate({m_settings.kind, m_settings.shortName, m_settings.fullName,
                                             m_settings.newName, m_settings.place, m_file->text().trimmed()},
                                            m_messages, this);
    // A template designed from nothing lies in the place shown; bare names are the custom folder's.
    const QString path = resolveInFolder(m_settings.place, designed);
    // An empty result, or a format whose place is its custom folder, keeps the bare name;
    // otherwise the field gets the name resolved against the place shown, with native separators,
    // so it no longer depends on the custom folder.
    m_file->setText(designed.isEmpty() || m_settings.place == m_settings.folder ? designed
                                                                                : QDir::toNativeSeparators(path));
}

void PrintFormatDialog::browse()
{
    const QString chosen = chooseTemplateFile(m_settings.fullName, m_settings.place, this);
    if (chosen.isEmpty())
        return;
    try {
        // The file is read only as a check and its content is dropped; on a TemplateError the
        // field keeps its old name.
        readTemplateFile(chosen);
        m_file->setText(QDir::toNativeSeparators(chosen));
    } catch (const TemplateError &e) {
        m_messages.warn(e.message());
    }
}

void PrintFormatDialog::done(int result)
{
    // The fields are copied first, so the settings checked and stored are exactly what the dialog
    // shows.
    m_settings.fileName = m_file->text().trimmed();
    m_settings.preview = m_preview->isChecked();
    m_settings.rows = m_rows->text();
    m_settings.copies = m_copies->text();
    // A count out of range keeps the dialog open to have it corrected.
    if (const QString problem = printFormatSettingsProblem(m_settings); !problem.isEmpty()) {
        m_messages.warn(problem);
        // Returning before QDialog::done leaves the dialog open with the value to correct.
        return;
    }
    try {
        savePrintFormatSettings(m_scope, m_settings);
    } catch (const TemplateError &e) {
        // Nothing was stored: the file is to be corrected or another chosen.
        m_messages.warn(e.message());
        return;
    } catch (const DbError &e) {
        // A database or other failure is reported, but control falls through and the dialog still
        // closes.
        m_messages.failure(QStringLiteral("保存"), errorText(e));
    } catch (const std::exception &e) {
        m_messages.failure(QStringLiteral("保存"), QString::fromStdString(e.what()));
    }
    QDialog::done(result);
}

void showPrintFormatSetup(const PrintFormatScope &scope, PrintFormatKind kind, const QString &shortName,
                          MessageSink &messages, QWidget *parent)
{
    try {
        // A refusal ends here without building the dialog; a DbError while loading the settings in
        // the constructor is caught below.
        if (refusePrintFormatSetup(scope, kind, messages))
            return;
        PrintFormatDialog dialog(scope, kind, shortName, messages, parent);
        dialog.exec();
    } catch (const DbError &e) {
        messages.failure(QStringLiteral("打印格式设置"), errorText(e));
    }
}

QString designTemplate(const TemplateDesign &design, MessageSink &messages, QWidget *parent)
{
    const QString names = templateNamesText(design.kind, design.shortName);
    // With no file yet, the editor starts from the format's default template and a name derived
    // from newName.
    if (design.fileName.isEmpty()) {
        // Looking changes nothing: the format takes the new file only once the editor has saved it.
        const StartingTemplate start = startingTemplate(design.kind, design.shortName, design.newName);
        TemplateEditorDialog editor(QDir(design.folder).filePath(start.fileName), start.content, messages, parent,
                                    names);
        // The new name is returned only when the editor was accepted; a cancel returns an empty
        // name, so the format stays without a file.
        return editor.exec() == QDialog::Accepted ? start.fileName : QString();
    }
    const QString path = resolveInFolder(design.folder, design.fileName);
    // A missing file is only reported, and the name comes back unchanged.
    if (!QFileInfo::exists(path)) {
        Message message;
        message.text = design.fullName + QStringLiteral("格式文件(") + QDir::toNativeSeparators(path)
                       + QStringLiteral(")不存在！");
        message.caption = kNoticeCaption;
        message.icon = MsgIcon::Warning;
        messages.show(message);
        return design.fileName;
    }
    try {
        // If readTemplateFile throws, the editor never opens and the warning is shown instead.
        TemplateEditorDialog editor(path, readTemplateFile(path), messages, parent, names);
        editor.exec();
    } catch (const TemplateError &e) {
        messages.warn(e.message()); // as a print would refuse it
    }
    return design.fileName;
}

QString chooseTemplateFile(const QString &fullName, const QString &folder, QWidget *parent)
{
    // The folder is created first so the file dialog opens inside it even for a format never
    // customised; the filter offers only the template extension.
    QDir().mkpath(folder);
    return QFileDialog::getOpenFileName(parent, QStringLiteral("选择“") + fullName + QStringLiteral("”打印格式文件"),
                                        folder, QStringLiteral("打印格式文件 (*.%1)").arg(kTemplateExtension));
}
