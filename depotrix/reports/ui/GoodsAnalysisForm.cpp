/*
 * Shows a filtered goods list above the analysis lines of one goods item. The filter text, read
 * against the field chosen in the box, reloads the goods through loadGoods. A change of current
 * goods row and a reset of the goods model are both handed to computesFrom, and a double click
 * runs compute. computeReport takes the code from the current goods row, or row 0 when none is
 * current, and computes the lines for the period.
 */
#include "depotrix/reports/ui/GoodsAnalysisForm.h"

#include "common/Guarded.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/lookup/SearchCombo.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

GoodsAnalysisForm::GoodsAnalysisForm(DataModule &dm, LinesAnalysisKind kind, QWidget *parent)
    : GoodsAnalysisForm(dm, std::make_unique<GoodsLinesAnalysis>(dm.main(), dm.state(), kind), parent)
{
}

GoodsAnalysisForm::GoodsAnalysisForm(DataModule &dm, std::unique_ptr<GoodsLinesAnalysis> analysis, QWidget *parent)
    : ReportForm(dm, analysis->lines(), analysis->caption(), parent), m_dm(dm), m_analysis(std::move(analysis))
{
    hideWarehouse();
    hideCategory();
    // Starts on the current year; this form has no server-day start.
    choosePeriod(QStringLiteral("今年"));
    m_filterField = new QComboBox(this);
    fillSearchCombo(m_filterField, m_analysis->filterFields());
    m_filter = new QLineEdit(this);
    optionsLayout()->addWidget(new QLabel(QStringLiteral("过滤："), this));
    optionsLayout()->addWidget(m_filterField);
    optionsLayout()->addWidget(m_filter);
    // Switching the field clears the text, and when text was there the resulting textChanged
    // reloads the goods unfiltered.
    connect(m_filterField, &QComboBox::currentIndexChanged, m_filter, &QLineEdit::clear);
    connect(m_filter, &QLineEdit::textChanged, this, &GoodsAnalysisForm::filterGoods);
    m_goodsGrid = new DataGrid(this);
    m_goodsGrid->setFitsGivenWidths(true);
    m_goodsGrid->setToolTip(QStringLiteral("双击查询"));
    // The goods above the lines, so the lines follow the goods chosen.
    if (auto *box = qobject_cast<QBoxLayout *>(layout()))
        box->insertWidget(box->count() - 1, m_goodsGrid, 1);
    connect(m_goodsGrid->view(), &QTableView::doubleClicked, this, &ReportForm::compute);
    // Loads the unfiltered goods before the grid is bound to them.
    filterGoods(QString());
    m_goodsGrid->setDataSet(&m_analysis->goods());
    // The lines belong to the goods they were computed for, never to another row chosen since.
    computesFrom(m_goodsGrid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged);
    computesFrom(&m_analysis->goods(), &QAbstractItemModel::modelReset);
}

void GoodsAnalysisForm::filterGoods(const QString &text)
{
    guarded(m_dm.messages(), QStringLiteral("过滤"),
            [this, &text] { m_analysis->loadGoods(text, m_filterField->currentText()); });
}

void GoodsAnalysisForm::computeReport(const PeriodStockRequest &request)
{
    // With no current index row 0 is used; if the filter left no goods, row 0 is out of range and
    // the code is empty.
    const int row = m_goodsGrid->view()->currentIndex().isValid() ? m_goodsGrid->view()->currentIndex().row() : 0;
    CachedDataSet &goods = m_analysis->goods();
    const QString code = row < goods.rowCount() ? goods.text(row, col::BM) : QString();
    m_analysis->compute(code, request.from, request.to);
}
