/*
 * Shows the stock-in or stock-out record of one goods item in one warehouse. It owns a GoodsRecord
 * for that side, warehouse and goods, and its date range runs from the first day of the current
 * year to today. The constructor computes at once. Typing in the partner filter narrows the shown
 * rows without recomputing, and each compute applies the typed filter again. Export and print take
 * the record's table as shown.
 */
#include "depotrix/reports/ui/GoodsRecordDialog.h"

#include "depotrix/reports/ui/TableOutput.h"

#include "common/Guarded.h"
#include "common/ui/BusyCursor.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/values/DateBox.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

GoodsRecordDialog::GoodsRecordDialog(DataModule &dm, AccountSide side, const QString &warehouse,
                                     const QString &warehouseName, const QString &goods, const QString &goodsName,
                                     QWidget *parent)
    : QDialog(parent), m_dm(dm), m_record(dm.main(), dm.state(), side, warehouse, goods)
{
    setWindowTitle(m_record.caption(warehouseName, goodsName));
    // Falls back to the local date when the server date is invalid; the start is month one, day
    // one of that year.
    const QDate today = dm.state().serverDate.isValid() ? dm.state().serverDate : QDate::currentDate();
    m_from = new DateBox(QDate(today.year(), 1, 1), dm.messages(), this);
    m_to = new DateBox(today, dm.messages(), this);
    m_filter = new QLineEdit(this);
    auto *compute = new QPushButton(QStringLiteral("汇总[&H]"), this);
    auto *exportButton = new QPushButton(QStringLiteral("导出[&O]"), this);
    auto *print = new QPushButton(QStringLiteral("打印[&P]"), this);
    auto *exit = new QPushButton(QStringLiteral("退出[&E]"), this);
    exportButton->setObjectName(QStringLiteral("tbDC"));
    print->setObjectName(QStringLiteral("tbPrint"));
    auto *filters = new QHBoxLayout;
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(QStringLiteral("至"), this));
    filters->addWidget(m_to);
    filters->addWidget(compute);
    filters->addWidget(exportButton);
    filters->addWidget(print);
    filters->addWidget(new QLabel(QStringLiteral("过滤[往来单位]："), this));
    filters->addWidget(m_filter);
    filters->addStretch(1);
    filters->addWidget(exit);
    m_grid = new DataGrid(this);
    m_grid->setFitsGivenWidths(true);
    // The grid is bound to the record's table before the first compute, so it shows whatever
    // compute puts there.
    m_grid->setDataSet(&m_record.table());
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);
    connect(compute, &QPushButton::clicked, this, &GoodsRecordDialog::compute);
    connect(exportButton, &QPushButton::clicked, this, &GoodsRecordDialog::exportTable);
    connect(print, &QPushButton::clicked, this, &GoodsRecordDialog::print);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // Filters on every keystroke without touching the database dates.
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString &text) { m_record.filterByPartner(text); });
    // this-> is needed because the local button named compute hides the member function.
    this->compute();
}

void GoodsRecordDialog::compute()
{
    // The busy cursor lasts for this scope, including a failure reported by guarded.
    BusyCursor busy;
    guarded(m_dm.messages(), QStringLiteral("汇总"), [this] {
        m_record.compute(m_from->date(), m_to->date());
        // Applied again so a fresh computation stays narrowed by the text already typed.
        m_record.filterByPartner(m_filter->text());
    });
}

void GoodsRecordDialog::exportTable()
{
    exportTableToExcel(m_dm, m_record.table(), m_record.exportTitle(), this);
}

void GoodsRecordDialog::print()
{
    // The window title, which holds the warehouse and goods names, is used as the print title.
    printShownTable(m_dm, m_record.table(), m_record.printRequest(windowTitle()), this);
}
