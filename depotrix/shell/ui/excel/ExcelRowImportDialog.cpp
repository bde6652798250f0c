/*
 * Shows the Excel row import: a file line with a browse button, a grid over the import's mapping
 * dataset, and buttons that pass each action to ExcelRowImport. Choosing a file opens it through
 * the import under a progress window, and the file line is filled only when that succeeds. Each
 * press of 导入 adds its count to m_imported, so rowsImported is the total of all runs while the
 * dialog was open. importExcelRows builds the import under guarded, shows the dialog modally and
 * returns that total.
 */
#include "depotrix/shell/ui/excel/ExcelRowImportDialog.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/grid/PickListDelegate.h"

#include "common/Guarded.h"
#include "common/MessageSink.h"
#include "common/ui/ProgressWindow.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

ExcelRowImportDialog::ExcelRowImportDialog(ExcelRowImport &import, MessageSink &messages, QWidget *parent)
    : QDialog(parent), m_import(import), m_messages(messages)
{
    setWindowTitle(QStringLiteral("导入外部数据"));

    m_file = new QLineEdit(this);
    m_file->setReadOnly(true);
    auto *browse = new QPushButton(QStringLiteral("浏览..."), this);

    m_grid = new DataGrid(this);
    // The grid works on the import's own mapping dataset, so edits made there change the
    // definition that save, clear and import use.
    m_grid->setDataSet(&m_import.mapping());
    // "数据源文件表栏": a drop-down of the workbook's captions, with an empty entry to clear the line.
    const int sourceColumn = m_import.mapping().fieldIndex(col::BL);
    auto *sourceColumns = new PickListDelegate(this);
    // The choices are supplied through a callback rather than as a fixed list, so they can follow
    // the file opened last.
    sourceColumns->setChoices(sourceColumn, [this] { return m_import.sourceColumns(); });
    m_grid->view()->setItemDelegateForColumn(sourceColumn, sourceColumns);

    auto *help = new QLabel(QStringLiteral("说明：数据源须为Excel文件，取名为Sheet1的工作表（没有时取第一张），"
                                           "第一行为栏目名称，从第二行起为数据，中间不要有空行。"),
                            this);
    help->setWordWrap(true);

    auto *save = new QPushButton(QStringLiteral("保存定义[&S]"), this);
    auto *clear = new QPushButton(QStringLiteral("清空定义[&D]"), this);
    auto *all = new QPushButton(QStringLiteral("全选"), this);
    auto *none = new QPushButton(QStringLiteral("全撤"), this);
    auto *run = new QPushButton(QStringLiteral("导入[&I]"), this);
    auto *quit = new QPushButton(QStringLiteral("退出[&E]"), this);
    // No button is auto-default, so pressing Enter while editing in the grid presses none of them.
    for (QPushButton *b : {browse, save, clear, all, none, run, quit})
        b->setAutoDefault(false);

    connect(browse, &QPushButton::clicked, this, [this] {
        QFileDialog dialog(this, QStringLiteral("选择数据源"));
        // The browser starts in the home folder the first time, and later in the folder of the
        // file shown.
        dialog.setDirectory(m_file->text().isEmpty() ? QDir::homePath() : QFileInfo(m_file->text()).absolutePath());
        dialog.setDefaultSuffix(QStringLiteral("xlsx"));
        // Both .xlsx and .xls are offered; whether a file actually opens is up to openSource.
        dialog.setNameFilter(QStringLiteral("Excel文件 (*.xlsx *.xls)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chooseSource(dialog.selectedFiles().constFirst());
    });
    connect(save, &QPushButton::clicked, this, [this] { m_import.saveDefinition(); });
    connect(clear, &QPushButton::clicked, this, [this] { m_import.clearDefinition(); });
    connect(all, &QPushButton::clicked, this, [this] { m_import.selectAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { m_import.selectAll(false); });
    // Each run adds to m_imported, so pressing 导入 twice on the same file counts both runs.
    connect(run, &QPushButton::clicked, this, [this] {
        ProgressOnDemand progress(this, QStringLiteral("导入"), QStringLiteral("正在导入..."));
        m_imported += m_import.importRows(&progress);
    });
    // 退出 rejects, but importExcelRows ignores the dialog's result and reads only rowsImported.
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("数据源文件(Excel)："), this));
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    auto *mappingButtons = new QHBoxLayout;
    for (QPushButton *b : {save, clear, all, none})
        mappingButtons->addWidget(b);
    mappingButtons->addStretch();
    mappingButtons->addWidget(run);
    mappingButtons->addWidget(quit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addWidget(m_grid, 1);
    layout->addWidget(help);
    layout->addLayout(mappingButtons);
    resize(560, 420);
}

void ExcelRowImportDialog::chooseSource(const QString &fileName)
{
    bool opened = false;
    {
        // The progress window lives in its own block, so it is gone before the file line is
        // updated.
        ProgressOnDemand progress(this, QStringLiteral("读取数据源文件"), QStringLiteral("正在读取数据源文件..."));
        opened = m_import.openSource(fileName, &progress);
    }
    // A failed open clears the line, so the path shown always belongs to an opened source.
    m_file->setText(opened ? QDir::toNativeSeparators(fileName) : QString());
}

int importExcelRows(QWidget *parent, Database &db, MessageSink &messages, CachedDataSet &target,
                    const OperatorRights &state, const QString &key, const RowImportHooks &hooks)
{
    std::unique_ptr<ExcelRowImport> import;
    // If building the import throws, the error is reported and 0 is returned without showing the
    // dialog.
    if (!guarded(messages, QStringLiteral("打开导入定义"),
                 [&] { import = std::make_unique<ExcelRowImport>(db, messages, target, state, key, hooks); }))
        return 0;
    ExcelRowImportDialog dialog(*import, messages, parent);
    dialog.exec();
    return dialog.rowsImported();
}
