/*
 * Lets the user tick whole tables of the open account set, pick a folder, an operation and a file
 * kind, and hand them to TableTransfer to copy tables between the account set and files. The table
 * list is loaded into m_tables once, when the dialog is built. The grid and the five group
 * checkboxes both work on that one dataset. start() gathers the choices through request() and
 * moves the progress bar as tables finish. Every close goes through done(), which stores the
 * folder in the settings and in the login state before the dialog goes away.
 */
#include "depotrix/accounts/ui/TableTransferDialog.h"

#include "depotrix/accounts/transfer/TransferTableList.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "common/Guarded.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Falls back to the program's backup folder only when the stored path is blank after trimming, so
// a setting of "  " gives the backup folder. Any other setting is returned untrimmed, spaces and
// all.
QString defaultFolder(DataModule &dm)
{
    const QString configured = dm.settings().readString(QStringLiteral("Public"), QStringLiteral("InOutPath"));
    return configured.trimmed().isEmpty() ? dm.path(QStringLiteral("backup")) : configured;
}

// Builds a titled box of radio buttons whose ids in the group are their label positions 0, 1, 2
// and so on. request() casts checkedId() straight to the enums, so the label order must follow the
// enum values. A preselected index outside the list leaves no button checked, and then checkedId()
// is -1.
QGroupBox *choices(const QString &title, const QStringList &labels, int preselected, QButtonGroup *group,
                   QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    for (int i = 0; i < labels.size(); ++i) {
        auto *button = new QRadioButton(labels[i], box);
        group->addButton(button, i);
        layout->addWidget(button);
        button->setChecked(i == preselected);
    }
    return box;
}

} // namespace

TableTransferDialog::TableTransferDialog(DataModule &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("数据导入导出"));
    guarded(m_dm.messages(), QStringLiteral("读取数据表目录"),
            [this] { TransferTableList::load(m_dm.main(), m_tables, m_dm.state().goodsWord); });

    auto *grid = new DataGrid(this);
    grid->setDataSet(&m_tables);

    auto *groups = new QHBoxLayout;
    const QList<QPair<QString, QString>> groupBoxes = {{QStringLiteral("基础数据"), QStringLiteral("1")},
                                                       {QStringLiteral("业务数据"), QStringLiteral("2")},
                                                       {QStringLiteral("库存数据"), QStringLiteral("3")},
                                                       {QStringLiteral("期初数据"), QStringLiteral("8")},
                                                       {QStringLiteral("系统数据"), QStringLiteral("9")}};
    // Each checkbox ticks or unticks every table whose group matches its code, through tickGroup
    // on m_tables. The code travels as a string, and the grid shows the same dataset the box
    // changes.
    for (const auto &[label, group] : groupBoxes) {
        auto *box = new QCheckBox(label, this);
        connect(box, &QCheckBox::toggled, this,
                [this, group](bool on) { TransferTableList::tickGroup(m_tables, group, on); });
        groups->addWidget(box);
    }

    m_folder = new QLineEdit(defaultFolder(dm), this);
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    connect(browse, &QPushButton::clicked, this, [this] {
        // With the field cleared, the folder chooser opens at the backup folder instead of at an
        // empty path.
        const QString start = m_folder->text().isEmpty() ? m_dm.path(QStringLiteral("backup")) : m_folder->text();
        const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("选择文件存放位置"), start);
        // A cancelled chooser returns an empty string, and the field then keeps its old text.
        if (!chosen.isEmpty())
            m_folder->setText(QDir::toNativeSeparators(chosen));
    });

    m_operation = new QButtonGroup(this);
    m_kind = new QButtonGroup(this);
    // Both groups preselect index 2: the operation group starts on the export entry and the kind
    // group on the SQLite entry.
    auto *operationBox = choices(QStringLiteral("操作类型"),
                                 {QStringLiteral("导入(添加)"), QStringLiteral("导入(替换)"), QStringLiteral("导出")},
                                 2, m_operation, this);
    auto *kindBox = choices(
        QStringLiteral("文件类型"),
        {QStringLiteral("DBF 文件(dBASE)"), QStringLiteral("XLS 文件(Excel)"), QStringLiteral("DB 文件(SQLite)")}, 2,
        m_kind, this);

    m_progress = new QProgressBar(this);
    auto *start = new QPushButton(QStringLiteral("开始[&K]"), this);
    auto *quit = new QPushButton(QStringLiteral("退出[&E]"), this);
    // Turning autoDefault off on both buttons keeps Enter typed in the folder field from starting
    // a transfer or closing the dialog.
    start->setAutoDefault(false);
    quit->setAutoDefault(false);
    connect(start, &QPushButton::clicked, this, &TableTransferDialog::start);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(QStringLiteral("文件存放位置："), this));
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    auto *options = new QHBoxLayout;
    options->addWidget(operationBox);
    options->addWidget(kindBox);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_progress, 1);
    buttons->addWidget(start);
    buttons->addWidget(quit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(groups);
    layout->addLayout(folderRow);
    layout->addLayout(options);
    layout->addLayout(buttons);
    resize(560, 520);
}

TableTransfer::Request TableTransferDialog::request() const
{
    return {TransferTableList::ticked(m_tables), m_folder->text().trimmed(),
            TableTransfer::Operation(m_operation->checkedId()), TableFileKind(m_kind->checkedId())};
}

void TableTransferDialog::setFolder(const QString &folder)
{
    m_folder->setText(folder);
}

void TableTransferDialog::start()
{
    const TableTransfer::Request r = request();
    // The range is at least 0..1, because a QProgressBar with 0..0 shows a busy animation. With no
    // tables ticked the bar rests at 0 of 1.
    m_progress->setRange(0, qMax(1, int(r.tables.size())));
    m_progress->setValue(0);
    // The callback receives the count of tables done so far, which becomes the bar's value against
    // the range set above.
    TableTransfer::run(m_dm.main(), m_dm.state(), m_dm.messages(), r, [this](int done) { m_progress->setValue(done); });
}

// Every way out, accept or reject alike, passes here, so the trimmed folder is saved and copied
// into the state's inOutPath before the base class closes the dialog.
void TableTransferDialog::done(int result)
{
    guarded(m_dm.messages(), QStringLiteral("保存设置"), [this] {
        m_dm.settings().writeString(QStringLiteral("Public"), QStringLiteral("InOutPath"), m_folder->text().trimmed());
        m_dm.state().inOutPath = m_folder->text().trimmed();
    });
    QDialog::done(result);
}
