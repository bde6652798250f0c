/*
 * Shapes the shared document form into a stocktake sheet. Its line columns are relabelled, and
 * only the kEditable columns can be edited. FLAG becomes a check box column, and ticking it
 * recalculates the header totals that the label under the grid shows as selected-row totals. A
 * panel above the grid offers two ways to fill the lines: a preparation table and then generation
 * from it, or generation from book stock filtered by category, location and negative stock. The
 * audit check compares book quantities when its box is ticked, and the negative-stock choice is
 * stored in settings between sessions.
 */
#include "depotrix/documents/ui/StocktakeForm.h"

#include "depotrix/documents/session/DocumentCommands.h"
#include "depotrix/documents/stocktake/BookQuantityCheck.h"
#include "depotrix/documents/stocktake/CategoryChoices.h"
#include "depotrix/documents/ui/MissedGoodsDialog.h"
#include "depotrix/documents/ui/StocktakePreparationDialog.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "common/Guarded.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Column names are compared case-insensitively; each of these gets an editable title, and every
// other column is made read-only.
const QStringList kEditable{col::SPBM, col::PH, col::SPSL, col::DJ, col::JE, col::FLAG};
// The settings section and key for the negative-stock check box: read when the panel is built and
// written when the form is destroyed.
const QString kSection = QStringLiteral("PDD");
const QString kShowNonPositive = QStringLiteral("Show_FKC");

struct LineCaption {
    const char *field;
    const char *label;
};

} // namespace

StocktakeForm::StocktakeForm(DataModule &dm, QWidget *parent)
    : DocumentForm(dm, kindTraits(DocumentKind::Stocktake), parent), m_rules(&session().kindRules<StocktakeRules>())
{
    // Book quantities are checked only while m_verify is ticked; the box starts ticked on each new
    // form and is not stored.
    setAuditCheck([this](Database &db, PostingAction action, const QString &id, const PostingOptions &options) {
        if (m_verify->isChecked())
            checkBookQuantities(db, action, id, options);
    });

    CachedDataSet &lines = session().lines();
    static const LineCaption captions[] = {{col::ZMSL, "帐面数量"}, {col::SPSL, "实盘数量"}, {col::SL, "盈亏数量"},
                                           {col::DJ, "单价"},       {col::JE, "盈亏金额"},   {col::KCJE, "库存金额"},
                                           {col::HWBH, "货位编号"}, {col::FLAG, "选择"}};
    for (int f = 0; f < lines.fieldCount(); ++f) {
        DataField field = lines.field(f);
        // Captions match field names case-insensitively; a field missing from the table keeps its
        // own label.
        for (const LineCaption &c : captions)
            if (field.name.compare(QString::fromLatin1(c.field), Qt::CaseInsensitive) == 0)
                field.label = QString::fromUtf8(c.label);
        field.editableTitle = kEditable.contains(field.name, Qt::CaseInsensitive);
        field.readOnly = !field.editableTitle;
        if (field.name.compare(col::FLAG, Qt::CaseInsensitive) == 0) {
            field.kind = FieldKind::Flag;
            field.visible = true;
        }
        lines.updateField(f, field);
    }
    // A tick in the check box column is not typed text: the totals follow it here.
    connect(&lines, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        // When the line set has no FLAG column, flag is -1 and no valid column can lie at or below
        // it, so a change never recalculates.
        const int flag = session().lines().fieldIndex(col::FLAG);
        if (from.column() <= flag && flag <= to.column())
            session().lineEntry().calculate();
    });
    // A count typed in the search dialog follows the rules of one typed into the grid.
    lines.setRowTextHandler(lines.fieldIndex(col::SPSL),
                            [this](int row, const QString &text) -> std::optional<QVariant> {
                                // A rejected count yields no value; an accepted one returns what
                                // the line entry stored in SPSL rather than the raw text.
                                if (!session().lineEntry().userEdit(row, col::SPSL, text))
                                    return std::nullopt;
                                return session().lines().value(row, col::SPSL);
                            });
    // Totals follow both cell changes and a full reload of the header.
    connect(&session().header(), &QAbstractItemModel::dataChanged, this, &StocktakeForm::showTotals);
    connect(&session().header(), &QAbstractItemModel::modelReset, this, &StocktakeForm::showTotals);

    auto *box = static_cast<QVBoxLayout *>(layout());
    // The panel goes just above the grid; indexOf is asked again afterwards, because the insert
    // moved the grid one place down, so +1 puts the totals just below it.
    box->insertWidget(box->indexOf(grid()), buildPanel());
    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("selectedTotals"));
    box->insertWidget(box->indexOf(grid()) + 1, m_totals);

    addKindTool(QStringLiteral("selectAll"), QStringLiteral("全选"), [this] { m_rules->selectAll(session(), true); });
    addKindTool(QStringLiteral("selectNone"), QStringLiteral("全撤"), [this] { m_rules->selectAll(session(), false); });
    addKindTool(QStringLiteral("missedGoods"), QStringLiteral("漏盘") + dm.state().goodsWord + QStringLiteral("[&L]"),
                [this] { showMissedGoods(); });
    // The header signals are connected before m_totals exists, so showTotals guards against a null
    // label; this call fills it once it is there.
    showTotals();
}

StocktakeForm::~StocktakeForm()
{
    dataModule().settings().writeBool(kSection, kShowNonPositive, m_nonPositive->isChecked());
}

bool StocktakeForm::runKindCommand(int command)
{
    if (command != DocumentCommand::PickBatch)
        return false;
    const int row = currentLine();
    // The batch brings its book quantity: the count is what is typed next.
    if (m_rules->chooseBatch(session(), row))
        focusLine(row, col::SPSL);
    return true;
}

int StocktakeForm::pickerCommand(const QString &field) const
{
    if (field.compare(col::PH, Qt::CaseInsensitive) == 0)
        return DocumentCommand::PickBatch;
    return DocumentForm::pickerCommand(field);
}

bool StocktakeForm::searchTakesCount()
{
    // In the search dialog, a count may be typed only while the document is not audited.
    return !session().isAudited();
}

QWidget *StocktakeForm::buildPanel()
{
    DataModule &dm = dataModule();
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    const auto button = [&](QLayout *into, const char *name, const QString &text, auto run) {
        auto *b = new QPushButton(text, panel);
        b->setObjectName(QString::fromLatin1(name));
        // The buttons are not auto-default, so Enter pressed in the panel's boxes does not press
        // one of them when the form sits in a dialog.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, run);
        into->addWidget(b);
    };

    auto *wayOne = new QGroupBox(QStringLiteral("盘点方式一"), panel);
    auto *one = new QVBoxLayout(wayOne);
    button(one, "preparation", QStringLiteral("<1> 登记盘点准备表"), [this] { openPreparation(); });
    button(one, "fromPreparation", QStringLiteral("<2> 根据盘点准备表生成盘点单明细"), [this] {
        m_rules->generateFromPreparation(session());
        showDocument();
    });
    row->addWidget(wayOne);

    auto *wayTwo = new QGroupBox(QStringLiteral("盘点方式二"), panel);
    auto *two = new QGridLayout(wayTwo);
    two->addWidget(new QLabel(QStringLiteral("<1> 类别："), wayTwo), 0, 0);
    m_category = new QComboBox(wayTwo);
    m_category->setObjectName(QStringLiteral("categoryBox"));
    // A failed load is reported and leaves the combo with whatever rows m_categories holds.
    guarded(dm.messages(), QStringLiteral("打开"), [&] { loadCategoryChoices(dm.main(), m_categories); });
    for (int r = 0; r < m_categories.rowCount(); ++r)
        m_category->addItem(m_categories.text(r, col::MC), m_categories.text(r, col::BM));
    two->addWidget(m_category, 0, 1);
    two->addWidget(new QLabel(QStringLiteral("货位编号："), wayTwo), 0, 2);
    m_location = new QLineEdit(wayTwo);
    m_location->setObjectName(QStringLiteral("locationBox"));
    two->addWidget(m_location, 0, 3);
    m_nonPositive = new QCheckBox(QStringLiteral("含负库存") + dm.state().goodsWord, wayTwo);
    m_nonPositive->setObjectName(QStringLiteral("nonPositiveBox"));
    m_nonPositive->setChecked(dm.settings().readBool(kSection, kShowNonPositive, false));
    two->addWidget(m_nonPositive, 1, 0, 1, 2);
    auto *generate = new QHBoxLayout;
    button(generate, "fromStock", QStringLiteral("<2> 根据库存帐面数据生成盘点单明细"),
           [this] { generateFromStock(); });
    two->addLayout(generate, 1, 2, 1, 2);
    row->addWidget(wayTwo, 1);

    m_verify = new QCheckBox(QStringLiteral("[审核通过]时先验证[帐面数量]是否变化"), panel);
    m_verify->setObjectName(QStringLiteral("bookCheckBox"));
    m_verify->setChecked(true);
    row->addWidget(m_verify);
    return panel;
}

QString StocktakeForm::selectedTotalsText() const
{
    return m_totals ? m_totals->text() : QString();
}

void StocktakeForm::showTotals()
{
    if (!m_totals)
        return;
    DocumentSession &s = session();
    // Without an open document or a header row, both totals show as zero.
    const bool open = s.isOpen() && s.header().rowCount() > 0;
    const Decimal quantity = open ? s.header().decimal(0, col::ZSL) : Decimal();
    const Decimal amount = open ? s.header().decimal(0, col::ZJE) : Decimal();
    m_totals->setText(
        QStringLiteral("选择行合计：盈亏数量 %1    盈亏金额 %2")
            .arg(quantity.rounded(dataModule().state().qtyDecimals).toString(), amount.rounded(2).toString()));
}

void StocktakeForm::openPreparation()
{
    // The preparation dialog opens only when the rules allow generating for the session.
    if (!m_rules->mayGenerate(session()))
        return;
    const CachedDataSet &header = session().header();
    StocktakePreparationDialog dialog(dataModule(), header.text(0, col::CKBM), header.text(0, col::CKMC), this);
    dialog.exec();
}

void StocktakeForm::generateFromStock()
{
    StockSheetFilter filter;
    filter.includeNonPositive = m_nonPositive->isChecked();
    filter.locationPrefix = m_location->text().trimmed();
    const QString category = m_category->currentData().toString();
    // A category code of "%" stands for every category and becomes an empty prefix, so nothing is
    // filtered by category.
    filter.categoryPrefix = category == u"%" ? QString() : category;
    m_rules->generateFromStock(session(), filter);
    showDocument();
}

void StocktakeForm::showMissedGoods()
{
    // The missed-goods list opens only when the rules allow it, and its query uses the document
    // number and the header warehouse.
    if (!m_rules->mayListMissedGoods(session()))
        return;
    MissedGoodsSource source;
    source.documentId = session().number();
    source.warehouse = session().header().text(0, col::CKBM);
    MissedGoodsDialog(dataModule(), source, this).exec();
}
