/*
 * Builds a dialog that shows clearable tables in a grid, lets the user tick whole groups of them,
 * and runs the clearing. The constructor fills m_tables through m_clearing before it binds the
 * grid and sizes the progress bar, so both see the loaded rows. Checkbox toggles go through tick,
 * which marks rows with TransferTableList. Start calls clear, which hands the ticked rows to
 * m_clearing and moves the bar to each position it reports back. The goods button passes straight
 * to m_clearing.
 */
#include "depotrix/yearend/ui/DataClearingDialog.h"

#include "depotrix/accounts/transfer/TransferTableList.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "common/Guarded.h"
#include "common/NoticeCaption.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

DataClearingDialog::DataClearingDialog(DataModule &dm, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_clearing(dm.main(), dm.state(), dm.messages())
{
    setObjectName(QStringLiteral("FormZT_Clear"));
    setWindowTitle(QStringLiteral("帐套数据清理"));
    guarded(dm.messages(), QStringLiteral("读取数据表目录"), [this] { m_clearing.loadClearableTables(m_tables); });
    auto *layout = new QVBoxLayout(this);
    auto *grid = new DataGrid(this);
    grid->setDataSet(&m_tables);
    layout->addWidget(grid, 1);

    auto *groups = new QHBoxLayout;
    const QList<QPair<QString, QString>> groupBoxes = {{QStringLiteral("基础数据"), QStringLiteral("1")},
                                                       {QStringLiteral("业务数据"), QStringLiteral("2")},
                                                       {QStringLiteral("库存数据"), QStringLiteral("3")},
                                                       {QStringLiteral("期初数据"), QStringLiteral("8")}};
    for (const auto &[label, group] : groupBoxes) {
        auto *box = new QCheckBox(label, this);
        // group is captured by value, so each box keeps its own code, such as "3" for the third
        // box, after the loop ends.
        connect(box, &QCheckBox::toggled, this, [this, group](bool on) { tick(group, on); });
        groups->addWidget(box);
    }
    layout->addLayout(groups);
    m_progress = new QProgressBar(this);
    // qMax keeps the maximum at least 1: with 0 rows, a 0..0 range would make QProgressBar show a
    // busy indicator instead of a value.
    m_progress->setRange(0, qMax(1, m_tables.rowCount()));
    m_progress->setValue(0);
    layout->addWidget(m_progress);

    auto *buttons = new QHBoxLayout;
    auto *removeGoods = new QPushButton(
        QStringLiteral("删除未启用且未在业务单据中使用的") + dm.state().goodsWord + QStringLiteral("资料"), this);
    auto *start = new QPushButton(QStringLiteral("开始[&K]"), this);
    auto *exit = new QPushButton(QStringLiteral("退出[&E]"), this);
    buttons->addWidget(removeGoods);
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    connect(removeGoods, &QPushButton::clicked, this, &DataClearingDialog::removeUnusedGoods);
    connect(start, &QPushButton::clicked, this, &DataClearingDialog::clear);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void DataClearingDialog::tick(const QString &group, bool ticked)
{
    // The warning appears only when the first group is ticked, not when it is cleared, and ticking
    // goes ahead whatever the user answers.
    if (ticked && group == QStringLiteral("1"))
        m_dm.messages().show({QStringLiteral("建议非特殊情况不要选择[基础数据]项,否则会大大增加您建帐的工作量！"),
                              kNoticeCaption, MsgIcon::Warning, MsgOk, MsgOk});
    // Unticking also goes through here, so clearing a box unmarks every row in that group.
    TransferTableList::tickGroup(m_tables, group, ticked);
}

bool DataClearingDialog::clear()
{
    // Only rows ticked at the moment of the click are passed, and each reported position is
    // written directly to the bar.
    return m_clearing.clearTables(TransferTableList::ticked(m_tables),
                                  [this](int position) { m_progress->setValue(position); });
}

bool DataClearingDialog::removeUnusedGoods()
{
    return m_clearing.removeUnusedDisabledGoods();
}
