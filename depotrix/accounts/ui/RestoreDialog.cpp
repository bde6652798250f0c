/*
 * Restores the account set from a backup file chosen from the backup log or by browsing. The grid
 * shows the rows of m_log, read from the main database. A tick in the XZ column is written back
 * and fills the file field, a double-click fills it too, and the delete button removes the ticked
 * entries with their files. The restore runs AccountSetRestore with an administrator password
 * prompt, and the log is read again afterwards.
 */
#include "depotrix/accounts/ui/RestoreDialog.h"

#include "depotrix/accounts/backup/AccountSetRestore.h"
#include "depotrix/accounts/backup/BackupSettings.h"
#include "depotrix/accounts/ui/PasswordInput.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "common/Guarded.h"
#include "common/ui/ProgressWindow.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

RestoreDialog::RestoreDialog(DataModule &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FormZT_Restore"));
    setWindowTitle(QStringLiteral("数据恢复"));
    auto *layout = new QVBoxLayout(this);
    m_grid = new DataGrid(this);
    m_grid->setDataSet(&m_log.rows());
    // A path too long for its column loses its folder, not the file name that tells backups apart.
    m_grid->view()->setTextElideMode(Qt::ElideLeft);
    // The log is read before the buttons are wired; when the read fails, the grid stays empty and
    // the dialog still opens.
    guarded(dm.messages(), QStringLiteral("读取备份日志"), [this] { m_log.reload(m_dm.main()); });
    layout->addWidget(m_grid, 1);

    auto *listButtons = new QHBoxLayout;
    auto *all = new QPushButton(QStringLiteral("全选"), this);
    auto *none = new QPushButton(QStringLiteral("全撤"), this);
    auto *remove = new QPushButton(QStringLiteral("删除备份日志及文件[&D]"), this);
    listButtons->addWidget(all);
    listButtons->addWidget(none);
    listButtons->addStretch();
    listButtons->addWidget(remove);
    layout->addLayout(listButtons);

    auto *fileRow = new QHBoxLayout;
    m_file = new QLineEdit(this);
    auto *browse = new QPushButton(QStringLiteral("浏览..."), this);
    fileRow->addWidget(new QLabel(QStringLiteral("备件文件："), this));
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    layout->addLayout(fileRow);

    auto *buttons = new QHBoxLayout;
    auto *run = new QPushButton(QStringLiteral("恢复[&H]"), this);
    auto *exit = new QPushButton(QStringLiteral("退出[&E]"), this);
    buttons->addStretch();
    buttons->addWidget(run);
    buttons->addWidget(exit);
    layout->addLayout(buttons);

    connect(all, &QPushButton::clicked, this, [this] {
        guarded(m_dm.messages(), QStringLiteral("全选"), [this] { m_log.selectAll(m_dm.main(), true); });
    });
    connect(none, &QPushButton::clicked, this, [this] {
        guarded(m_dm.messages(), QStringLiteral("全撤"), [this] { m_log.selectAll(m_dm.main(), false); });
    });
    connect(remove, &QPushButton::clicked, this, &RestoreDialog::deleteSelected);
    connect(run, &QPushButton::clicked, this, &RestoreDialog::restore);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("选择备份文件"),
                                                            m_dm.path(QStringLiteral("backup")),
                                                            QStringLiteral("备份文件(*.bak)"));
        if (!chosen.isEmpty())
            m_file->setText(chosen);
    });
    connect(&m_log.rows(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &) {
                // Only edits of the tick column are acted on; changes to other cells are ignored.
                if (from.column() != m_log.rows().fieldIndex(col::XZ))
                    return;
                // The row is captured by number, so the deferred call checks it again against the
                // rows present at that time.
                const int row = from.row();
                // Written once the editor has let go of the cell.
                QTimer::singleShot(0, this, [this, row] { tickChanged(row); });
            });
    // Double-clicking any column of a row takes that row's file, whether or not the row is ticked.
    connect(m_grid->view(), &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { m_file->setText(m_log.file(index.row())); });
    // The whole path of every backup, as far as the screen allows.
    m_grid->view()->resizeColumnToContents(m_log.rows().fieldIndex(col::BF_FILE));
    widenForColumns(this, m_grid);
}

void RestoreDialog::tickChanged(int row)
{
    // Nothing is written when the row is out of range, for example after a reload, or when the
    // rows hold no pending change.
    if (row < 0 || row >= m_log.rowCount() || !m_log.rows().hasPendingUpdates())
        return;
    guarded(m_dm.messages(), QStringLiteral("选择"), [this, row] {
        // All pending ticks are written, not just this row's. Only a ticked row copies its file
        // into the field; unticking leaves the field as it was.
        m_log.writeTicks(m_dm.main());
        if (m_log.isSelected(row))
            m_file->setText(m_log.file(row));
    });
}

void RestoreDialog::deleteSelected()
{
    // Declining the confirmation leaves both the log and the files untouched.
    if (!m_dm.messages().confirm(QStringLiteral("您确信要删除吗?")))
        return;
    guarded(m_dm.messages(), QStringLiteral("删除"), [this] {
        // The folders passed are built from the backup settings as last saved and from the program
        // folder.
        m_log.deleteSelected(m_dm.main(), backupFolders(BackupSettings::load(m_dm.settings()), m_dm.programFolder()));
    });
}

bool RestoreDialog::restore()
{
    bool restored = false;
    {
        // The braces end the progress window before the log is read again.
        ProgressOnDemand progress(this, windowTitle(), QStringLiteral("正在恢复数据..."));
        restored = AccountSetRestore(m_dm, administratorPasswordInput(this)).run(m_file->text(), &progress);
    }
    // The log of the account set as it is now.
    guarded(m_dm.messages(), QStringLiteral("读取备份日志"), [this] { m_log.reload(m_dm.main()); });
    // The log is reloaded whether or not the restore succeeded, and the result of run is returned.
    return restored;
}
