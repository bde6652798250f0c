/*
 * Lists the global print formats of one kind in a grid backed by a CachedDataSet that
 * loadPrintFormatList fills and savePrintFormatList writes. 浏览 and 设计 (button or double-click)
 * change only the current row's file name in the cached set; nothing reaches the database until
 * 保存. Closing, by 退出 or through the hosting child window, asks first when edits are pending.
 */
#include "depotrix/shell/ui/printing/PrintFormatListForm.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/printing/PrintFormatSettings.h"
#include "depotrix/shell/ui/printing/PrintFormatDialog.h"

#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "common/DbError.h"
#include "common/Guarded.h"
#include "common/NoticeCaption.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// One grid column: the field it matches, its caption, whether it is read-only, and whether only
// document formats show it.
struct Column {
    const char *name;
    const char *label;
    bool readOnly;
    bool documentsOnly;
};

// Document formats show every listed column except 报表名称; report formats hide DJMC, copies and
// rows. Fields not listed here stay hidden.
const Column kColumns[] = {
    {"DJMC", "单据名称", true, true},
    {col::FullName, "报表名称", true, false},
    {col::FileName, "打印格式文件", false, false},
    {col::AllCopies, "打印份数", false, true},
    {col::AllRows, "每页行数", false, true},
    {col::Preview, "预览", false, false},
    {col::AddDate, "添加日期", true, false},
};

} // namespace

PrintFormatListForm::PrintFormatListForm(Database &db, QString programFolder, PrintFormatKind kind,
                                         MessageSink &messages, QWidget *parent)
    : QWidget(parent), m_db(db), m_programFolder(std::move(programFolder)), m_kind(kind), m_messages(messages)
{
    setWindowTitle(kind == PrintFormatKind::Document ? QStringLiteral("单据打印格式设置 ( 全局打印格式 )")
                                                     : QStringLiteral("业务报表打印格式设置 ( 全局打印格式 )"));
    m_formats = new CachedDataSet(this);
    m_formats->setMessageSink(&m_messages);
    m_grid = new DataGrid(this);

    auto *browseButton = new QPushButton(QStringLiteral("浏览[&B]"), this);
    auto *designButton = new QPushButton(QStringLiteral("设计[&D]"), this);
    auto *saveButton = new QPushButton(QStringLiteral("保存[&S]"), this);
    auto *exitButton = new QPushButton(QStringLiteral("退出[&E]"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(browseButton);
    buttons->addWidget(designButton);
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(exitButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_grid);

    connect(browseButton, &QPushButton::clicked, this, &PrintFormatListForm::browse);
    connect(designButton, &QPushButton::clicked, this, &PrintFormatListForm::design);
    connect(saveButton, &QPushButton::clicked, this, &PrintFormatListForm::save);
    connect(exitButton, &QPushButton::clicked, this, &PrintFormatListForm::closeWindow);
    connect(m_grid->view(), &QTableView::doubleClicked, this, &PrintFormatListForm::design);

    // If loading throws, setDataSet is never reached and the grid shows no data.
    try {
        reload();
    } catch (const DbError &e) {
        m_messages.failure(QStringLiteral("打开"), errorText(e));
    }
}

void PrintFormatListForm::reload()
{
    loadPrintFormatList(m_db, *m_formats, m_kind);
    const bool documents = m_kind == PrintFormatKind::Document;
    for (int i = 0; i < m_formats->fieldCount(); ++i) {
        DataField field = m_formats->field(i);
        field.visible = false;
        // Field names match case-insensitively; a field that matches no entry keeps visible set to
        // false.
        for (const Column &c : kColumns) {
            if (field.name.compare(QLatin1String(c.name), Qt::CaseInsensitive) != 0)
                continue;
            const bool shown = documents ? qstrcmp(c.name, col::FullName) != 0 : !c.documentsOnly;
            field.visible = shown;
            field.label = QString::fromUtf8(c.label);
            field.readOnly = c.readOnly;
            field.editableTitle = !c.readOnly;
        }
        m_formats->updateField(i, field);
    }
    m_grid->setDataSet(m_formats);
}

int PrintFormatListForm::currentRow() const
{
    const QModelIndex index = m_grid->view()->currentIndex();
    // Without a current cell the first row is used, and -1 marks an empty list; for example, 3
    // rows and no selection give row 0.
    return index.isValid() ? index.row() : (m_formats->rowCount() > 0 ? 0 : -1);
}

QString PrintFormatListForm::folderOf(int row) const
{
    // Each row has its own custom folder, taken from the format's full name.
    return customFormatFolder(m_programFolder, m_kind, m_formats->text(row, col::FullName));
}

void PrintFormatListForm::browse()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const QString chosen = chooseTemplateFile(m_formats->text(row, col::FullName), folderOf(row), this);
    if (!chosen.isEmpty())
        m_formats->setValue(row, col::FileName, chosen);
}

void PrintFormatListForm::design()
{
    const int row = currentRow();
    if (row < 0)
        return;
    guarded(m_messages, QStringLiteral("设计"), [&] {
        const QString fullName = m_formats->text(row, col::FullName);
        const QString fileName = m_formats->text(row, col::FileName).trimmed();
        // A new file is named after the full name plus the Attribute value when that column
        // exists, otherwise after the full name alone.
        const QString name = m_formats->hasField(col::Attribute) ? fullName + m_formats->text(row, col::Attribute)
                                                                 : fullName;
        const QString designed = designTemplate(
            {m_kind, m_formats->text(row, col::ShortName), fullName, name, folderOf(row), fileName}, m_messages, this);
        // The value is written only when the name changed, so a design that kept it adds no edit
        // to the cached set.
        if (designed != fileName)
            m_formats->setValue(row, col::FileName, designed);
    });
}

void PrintFormatListForm::save()
{
    try {
        // The success notice appears only when the save returned without throwing; on failure the
        // edits stay pending.
        savePrintFormatList(m_db, *m_formats, m_programFolder, m_kind);
        Message message;
        message.text = QStringLiteral("保存成功！");
        message.caption = kNoticeCaption;
        m_messages.show(message);
    } catch (const DbError &e) {
        m_messages.failure(QStringLiteral("保存"), errorText(e));
    } catch (const std::exception &e) {
        m_messages.failure(QStringLiteral("保存"), QString::fromStdString(e.what()));
    }
}

void PrintFormatListForm::closeWindow()
{
    // Inside the main window the form is the content of a child window: closing that one asks the
    // form and takes the frame and its tab away with it.
    if (auto *host = qobject_cast<QMdiSubWindow *>(parentWidget()))
        host->close();
    else
        close();
}

void PrintFormatListForm::closeEvent(QCloseEvent *event)
{
    // Declining the question ignores the event and the window stays open with its edits.
    if (m_formats->hasPendingUpdates() && !m_messages.confirm(QStringLiteral("数据还没有保存，您确信要退出吗？"))) {
        event->ignore();
        return;
    }
    event->accept();
}
