/*
 * Lists document details of one DetailKind. The warehouse shows only when the report has one. A
 * type box appears when the report names a type table, labelled for stock-in or stock-out, and a
 * ranking box appears when the report ranks. Ranking changes go to the report at once, while the
 * type is read only in computeReport together with the dates, warehouse, category and rendered
 * conditions.
 */
#include "depotrix/reports/ui/GoodsDetailForm.h"

#include "depotrix/reports/ReportChoices.h"
#include "depotrix/reports/ui/ConditionDialog.h"

#include "common/Database.h"
#include "common/Guarded.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>

GoodsDetailForm::GoodsDetailForm(DataModule &dm, DetailKind kind, QWidget *parent)
    : GoodsDetailForm(dm, std::make_unique<GoodsDetailReport>(dm.main(), dm.state(), kind), parent)
{
}

GoodsDetailForm::GoodsDetailForm(DataModule &dm, std::unique_ptr<GoodsDetailReport> report, QWidget *parent)
    : ReportForm(dm, report->table(), report->caption(), parent), m_dm(dm), m_report(std::move(report))
{
    if (!m_report->hasWarehouse())
        hideWarehouse();
    // m_type stays null when there is no type table; computeReport checks for that.
    if (!m_report->typeTable().isEmpty()) {
        m_type = new QComboBox(this);
        guarded(m_dm.messages(), QStringLiteral("打开"), [this] {
            for (const WarehouseEntry &type : reportTypeChoices(m_dm.main(), m_report->typeTable()))
                m_type->addItem(type.name, type.code);
        });
        // Only tbl::BM_RKLX gets the stock-in label; any other type table is labelled as
        // stock-out.
        const bool stockIn = m_report->typeTable() == tbl::BM_RKLX;
        optionsLayout()->addWidget(
            new QLabel(stockIn ? QStringLiteral("入库类型：") : QStringLiteral("出库类型："), this));
        optionsLayout()->addWidget(m_type);
        computesFrom(m_type, &QComboBox::currentIndexChanged);
    }
    if (m_report->ranks()) {
        m_ranking = new QComboBox(this);
        m_ranking->addItem(QStringLiteral("出库数量排行榜"), int(DetailRanking::Quantity));
        m_ranking->addItem(QStringLiteral("出库金额排行榜"), int(DetailRanking::Amount));
        m_ranking->addItem(QStringLiteral("不使用排行榜功能"), int(DetailRanking::None));
        // Index 2 is None. It is set before the connect below, so the report is not told of this
        // starting value.
        m_ranking->setCurrentIndex(2);
        optionsLayout()->addWidget(new QLabel(QStringLiteral("排行榜类型"), this));
        optionsLayout()->addWidget(m_ranking);
        // Unlike the type, the ranking is not handed to computesFrom; it only updates the report.
        connect(m_ranking, &QComboBox::currentIndexChanged, this,
                [this] { m_report->setRanking(DetailRanking(m_ranking->currentData().toInt())); });
    }
    connect(addCommand(QStringLiteral("条件[&T]"), QStringLiteral("tbTJ")), &QAction::triggered, this,
            &GoodsDetailForm::editConditions);
    // The double-click picture follows the goods code column SPBM.
    showPictureOnDoubleClick(goodsColumn(col::SPBM));
    usePrintFormat(m_report->shortName());
}

void GoodsDetailForm::editConditions()
{
    ConditionDialog dialog(m_dm, m_report->reportKey(), std::nullopt, this);
    if (dialog.exec() == QDialog::Accepted)
        setConditions(dialog.items(), dialog.conditions());
}

void GoodsDetailForm::setConditions(const QList<ConditionItem> &items, const QList<QueryCondition> &conditions)
{
    m_items = items;
    m_conditions = conditions;
}

void GoodsDetailForm::computeReport(const PeriodStockRequest &request)
{
    GoodsDetailRequest detail{request.from, request.to, request.warehouse, request.category};
    // An empty type list (index -1) leaves detail.type at its default, so no type is sent.
    if (m_type && m_type->currentIndex() >= 0)
        detail.type = m_type->currentData().toString();
    m_report->compute(detail, renderConditions(m_dm.main().dialect(), m_items, m_conditions));
}
