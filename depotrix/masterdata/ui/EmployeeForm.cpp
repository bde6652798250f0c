/*
 * Shows the employees in an editable grid. The controller m_staff holds the rows and their rules,
 * and the form only forwards to it. Buttons run save, export, print and column layout. The
 * navigator's insert and delete call the controller's appendRow and deleteRow. Each call is
 * wrapped in guarded under an operation name. Each command first commits any open cell editor, so
 * typed text reaches the rows. Closing, by button, Esc or the frame, goes through closeEvent,
 * which asks the controller's mayClose.
 */
#include "depotrix/masterdata/ui/EmployeeForm.h"

#include "depotrix/masterdata/ui/RecordNavigator.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/ShownColumnsModel.h"
#include "depotrix/shell/excel/DataSetExportSource.h"
#include "depotrix/shell/printing/TablePrint.h"
#include "depotrix/shell/ui/excel/ExcelExportDialog.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/grid/GridLayoutDialog.h"
#include "depotrix/shell/ui/grid/GridStyle.h"
#include "depotrix/shell/ui/grid/PickListDelegate.h"
#include "depotrix/shell/ui/printing/PrintPreview.h"

#include "common/Guarded.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Used as the object name and as the key for the stored grid style. The constructor and
// editColumns pass the same key, so a layout saved by one is the one read by the other.
const QString kLayoutName = QStringLiteral("FormZL_YG");

const QString kUsage = QStringLiteral(
    "使用说明：\n"
    "1. 员工必须有[登录名称]才能登录本系统；登录名称默认为姓名的拼音首字母，不能与其他员工的登录名称或编码相同。\n"
    "2. [默认仓库]为该员工新建单据时自动填入的仓库。\n"
    "3. 新增的员工没有密码和权限，请在[密码修改]和[权限设置]中设置。");

// Keeps only each choice's name, in order. An empty list gives an empty pick list.
QStringList names(const QList<CodeChoice> &choices)
{
    QStringList list;
    for (const CodeChoice &choice : choices)
        list << choice.name;
    return list;
}

} // namespace

EmployeeForm::EmployeeForm(DataModule &dm, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_staff(dm.main(), dm.messages())
{
    setWindowTitle(QStringLiteral("员工资料"));
    setObjectName(kLayoutName);

    auto *tools = new QHBoxLayout;
    const auto button = [&](const QString &text, void (EmployeeForm::*slot)()) {
        auto *b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this, slot);
        tools->addWidget(b);
        return b;
    };
    button(QStringLiteral("保存[&S]"), &EmployeeForm::save)->setObjectName(QStringLiteral("saveButton"));
    button(QStringLiteral("导出[&O]"), &EmployeeForm::exportRows);
    button(QStringLiteral("打印[&P]"), &EmployeeForm::printRows);
    auto *rights = new QPushButton(QStringLiteral("权限[&Q]"), this);
    rights->setObjectName(QStringLiteral("rightsButton"));
    // This button has no slot of its own. It runs whatever setRightsOpener stored and does nothing
    // until one is set.
    connect(rights, &QPushButton::clicked, this, [this] {
        if (m_openRights)
            m_openRights();
    });
    tools->addWidget(rights);
    button(QStringLiteral("表栏[&B]"), &EmployeeForm::editColumns);
    button(QStringLiteral("退出[&E]"), &EmployeeForm::closeWindow);
    tools->addStretch();

    m_grid = new DataGrid(this);
    m_grid->setDataSet(&m_staff.rows());
    m_navigator = new RecordNavigator(m_grid, this);
    m_navigator->insertRow = [this] {
        // The navigator gets -1 when appendRow does not complete inside guarded.
        int row = -1;
        guarded(m_dm.messages(), QStringLiteral("新增"), [&] { row = m_staff.appendRow(); });
        return row;
    };
    m_navigator->deleteRow = [this](int row) {
        // Stays false when deleteRow does not complete, so the navigator keeps the row.
        bool deleted = false;
        guarded(m_dm.messages(), QStringLiteral("删除"), [&] { deleted = m_staff.deleteRow(row); });
        return deleted;
    };
    auto *usage = new QPlainTextEdit(kUsage, this);
    usage->setReadOnly(true);
    // Caps the read-only note at about five text lines, so the grid keeps the stretch.
    usage->setMaximumHeight(usage->fontMetrics().lineSpacing() * 5);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_navigator, 0, Qt::AlignLeft);
    layout->addWidget(usage);

    // Both steps share one guarded block, so if load fails, the style step after it is skipped.
    guarded(m_dm.messages(), QStringLiteral("打开"), [this] {
        m_staff.load();
        applyGridStyle(*m_grid, m_dm.main(), m_dm.state(), kLayoutName);
    });
    auto *delegate = new PickListDelegate(this);
    const CachedDataSet &rows = m_staff.rows();
    // Choices are passed as functions, so the position and warehouse lists are taken from the
    // controller when the delegate calls them, not copied here.
    delegate->setChoices(rows.fieldIndex(col::XB), [] {
        return QStringList{QStringLiteral("男"), QStringLiteral("女")};
    });
    delegate->setChoices(rows.fieldIndex(QStringLiteral("ZWMC")), [this] { return names(m_staff.positions()); });
    delegate->setChoices(rows.fieldIndex(QStringLiteral("MRCKMC")), [this] { return names(m_staff.warehouses()); });
    m_grid->view()->setItemDelegate(delegate);
}

void EmployeeForm::save()
{
    // Commits first, so text still in a cell editor is part of what is saved.
    commitOpenEditor(m_grid);
    guarded(m_dm.messages(), QStringLiteral("保存"), [this] {
        // After a failed save with a known failing row, the cursor jumps to column 0 of that row.
        // A failingRow below 0 leaves the cursor where it was.
        if (!m_staff.save() && m_staff.failingRow() >= 0)
            m_grid->view()->setCurrentIndex(m_staff.rows().index(m_staff.failingRow(), 0));
    });
}

void EmployeeForm::exportRows()
{
    commitOpenEditor(m_grid);
    guarded(m_dm.messages(), QStringLiteral("导出"), [this] {
        exportToExcel(this, DataSetExportSource(m_staff.rows()), ExcelTitle{windowTitle(), QStringLiteral("黑体"), 18},
                      m_dm.messages(), m_dm.state().inOutPath);
    });
}

void EmployeeForm::printRows()
{
    commitOpenEditor(m_grid);
    guarded(m_dm.messages(), QStringLiteral("打印"), [this] {
        TablePrintRequest request;
        request.title = windowTitle();
        request.landscape = true;
        request.titleAlignment = 0;
        const ShownColumnsModel shown(m_staff.rows());
        previewTable(request, shown, this);
    });
}

void EmployeeForm::editColumns()
{
    commitOpenEditor(m_grid);
    guarded(m_dm.messages(), QStringLiteral("表栏设置"), [this] {
        showGridLayoutDialog(*m_grid, m_dm.main(), m_dm.state(), m_dm.messages(), kLayoutName, {}, this);
    });
}

void EmployeeForm::closeWindow()
{
    // Inside a subwindow the frame is closed, not just the form. closeEvent below still decides
    // whether closing goes ahead.
    if (auto *host = qobject_cast<QMdiSubWindow *>(parentWidget()))
        host->close();
    else
        close();
}

void EmployeeForm::closeEvent(QCloseEvent *event)
{
    commitOpenEditor(m_grid);
    // Starts false, so a failure inside the check keeps the window open.
    bool mayClose = false;
    guarded(m_dm.messages(), QStringLiteral("退出"), [&] { mayClose = m_staff.mayClose(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

void EmployeeForm::keyPressEvent(QKeyEvent *event)
{
    // Esc takes the same path as "退出[&E]", including the unsaved-changes check.
    if (event->key() == Qt::Key_Escape) {
        closeWindow();
        return;
    }
    QWidget::keyPressEvent(event);
}
