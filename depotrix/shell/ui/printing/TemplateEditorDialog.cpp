/*
 * Builds a plain-text editor for a print template with check, preview, save and exit buttons, all
 * of which parse the text through readTemplate so that any parse error reaches the user as a
 * warning. Saving runs the same check first, writes the whole text atomically, and then clears the
 * document's modified flag. That flag is what reject consults before asking whether to discard
 * changes. Preview lays the parsed template out with no data and hands it to the shared printer's
 * preview dialog.
 */
#include "depotrix/shell/ui/printing/TemplateEditorDialog.h"
#include "depotrix/shell/ui/printing/PrintPreview.h"

#include "depotrix/shell/printing/ReportPainter.h"
#include "depotrix/shell/printing/ReportTemplate.h"

#include "common/AtomicFile.h"
#include "common/MessageSink.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TemplateEditorDialog::TemplateEditorDialog(const QString &path, const QByteArray &text, MessageSink &messages,
                                           QWidget *parent, const QString &names)
    : QDialog(parent), m_path(path), m_messages(messages)
{
    setWindowTitle(QStringLiteral("打印格式编辑 - ") + QDir::toNativeSeparators(path));
    resize(820, 640);
    m_editor = new QPlainTextEdit(this);
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setPlainText(QString::fromUtf8(text));
    // setPlainText marks the document modified; clearing the flag here lets an untouched template
    // close without the unsaved-changes prompt.
    m_editor->document()->setModified(false);

    m_status = new QLabel(
        QStringLiteral("区域：title 标题、pageHeader 页头、columnHeader 列头、detail 明细、summary 汇总、"
                       "pageFooter 页脚；项目：text 文字、field 字段、line 线、frame 框、barcode 条码。"
                       "尺寸单位为毫米，文字中的[变量]在打印时填入。"),
        this);
    m_status->setWordWrap(true);
    m_variables = new QLabel(names, this);
    m_variables->setWordWrap(true);
    m_variables->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *buttons = new QDialogButtonBox(this);
    // Check and preview use ActionRole, so they leave the dialog open. Only save (through accept
    // after a successful write) and exit (through the overridden reject) end it.
    QPushButton *checkButton = buttons->addButton(QStringLiteral("检查[&C]"), QDialogButtonBox::ActionRole);
    QPushButton *previewButton = buttons->addButton(QStringLiteral("预览[&V]"), QDialogButtonBox::ActionRole);
    QPushButton *saveButton = buttons->addButton(QStringLiteral("保存[&S]"), QDialogButtonBox::AcceptRole);
    QPushButton *closeButton = buttons->addButton(QStringLiteral("退出[&E]"), QDialogButtonBox::RejectRole);
    connect(checkButton, &QPushButton::clicked, this, [this] {
        if (check())
            m_messages.info(QStringLiteral("打印格式正确。"));
    });
    connect(previewButton, &QPushButton::clicked, this, &TemplateEditorDialog::preview);
    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(closeButton, &QPushButton::clicked, this, &TemplateEditorDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_editor);
    layout->addWidget(m_status);
    layout->addWidget(m_variables);
    layout->addWidget(buttons);
}

bool TemplateEditorDialog::isModified() const
{
    return m_editor->document()->isModified();
}

bool TemplateEditorDialog::check()
{
    try {
        // The parsed result is discarded; only whether readTemplate throws a TemplateError
        // matters.
        readTemplate(m_editor->toPlainText().toUtf8());
        return true;
    } catch (const TemplateError &e) {
        m_messages.warn(e.message());
        return false;
    }
}

bool TemplateEditorDialog::save()
{
    if (!check())
        return false;
    try {
        QDir().mkpath(QFileInfo(m_path).path()); // a folder that cannot be made fails the write, which says so
        writeFileAtomically(m_path, m_editor->toPlainText().toUtf8());
        // The flag is reset only after the write succeeds, so a failed save still counts as
        // unsaved and exit still asks.
        m_editor->document()->setModified(false);
        return true;
    } catch (const std::exception &e) {
        m_messages.failure(QStringLiteral("保存"), QString::fromStdString(e.what()));
        return false;
    }
}

void TemplateEditorDialog::preview()
{
    try {
        const ReportTemplate report = readTemplate(m_editor->toPlainText().toUtf8());
        // Passing nullptr lays the template out with no data, so every [variable] comes out empty.
        // Errors other than TemplateError are reported as a preview failure.
        previewReport(layOutReport(report, nullptr), sharedPrinter(), this);
    } catch (const TemplateError &e) {
        m_messages.warn(e.message());
    } catch (const std::exception &e) {
        m_messages.failure(QStringLiteral("预览"), QString::fromStdString(e.what()));
    }
}

void TemplateEditorDialog::reject()
{
    // Exit, the Escape key and the window's close button all come through reject, so each of them
    // asks before discarding edits.
    if (isModified() && !m_messages.confirm(QStringLiteral("数据还没有保存，您确信要退出吗？")))
        return;
    QDialog::reject();
}
