/*
 * Builds the condition dialog: items on the left, one stacked value page per item kind in the
 * middle, and the defined conditions on the right. The constructor loads the items and this user's
 * saved conditions. Choosing an item shows the page for its kind. addCondition turns that page's
 * value into conditions appended to m_conditions, and every change redraws the table from that
 * list. accept stores the conditions, keeping them only when auto-save is enabled and ticked.
 */
#include "depotrix/reports/ui/ConditionDialog.h"

#include "depotrix/reports/conditions/SavedConditions.h"
#include "depotrix/reports/ui/CodeFilterFields.h"

#include "common/Guarded.h"
#include "common/IniFile.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/values/DateBox.h"
#include "depotrix/shell/ui/values/EnterAsTab.h"
#include "depotrix/shell/ui/values/PeriodPickers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// These values are used directly as stack indices, so their order has to match the order in which
// buildPages adds its pages: choices, partner, goods, number, text, date.
enum Page { LookupPage, PartnerPage, GoodsPage, NumberPage, TextPage, DatePage };

// Stands in the report key when the caller passes an empty one, and for this key auto-save is
// disabled.
const QString kSharedKey = QStringLiteral("PUBLIC");
const QString kSection = QStringLiteral("CX_TJ");
const QString kAutoSave = QStringLiteral("AutoSave");

// Any kind that starts with "Lookup", in any case, goes to the choices page. The other kinds must
// match a whole name, ignoring case, and an unknown kind gives nullopt.
std::optional<Page> pageOf(const QString &kind)
{
    const auto is = [&kind](const char *name) { return kind.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (kind.startsWith(QLatin1String("Lookup"), Qt::CaseInsensitive))
        return LookupPage;
    if (is("choice1"))
        return PartnerPage;
    if (is("choice2"))
        return GoodsPage;
    if (is("numeric"))
        return NumberPage;
    if (is("string"))
        return TextPage;
    if (is("date"))
        return DatePage;
    return std::nullopt;
}

} // namespace

ConditionDialog::ConditionDialog(DataModule &dm, const QString &reportKey,
                                 const std::optional<QList<ReportField>> &fields, QWidget *parent,
                                 const QList<ReportField> &userFields)
    : QDialog(parent), m_dm(dm), m_reportKey(reportKey.isEmpty() ? kSharedKey : reportKey)
{
    setWindowTitle(QStringLiteral("设置查询.检索.汇总条件"));
    auto *layout = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    auto *itemBox = new QVBoxLayout;
    itemBox->addWidget(new QLabel(QStringLiteral("条件项目"), this));
    m_itemList = new QListWidget(this);
    itemBox->addWidget(m_itemList);
    body->addLayout(itemBox);
    auto *middle = new QVBoxLayout;
    // buildPages creates every value widget, so it must run before anything below that uses them.
    middle->addWidget(buildPages());
    auto *add = new QPushButton(QStringLiteral("添加条件 >>"), this);
    auto *remove = new QPushButton(QStringLiteral("<< 删除条件"), this);
    connect(add, &QPushButton::clicked, this, &ConditionDialog::addCondition);
    connect(remove, &QPushButton::clicked, this, &ConditionDialog::removeCondition);
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch(1);
    body->addLayout(middle);
    auto *conditionBox = new QVBoxLayout;
    conditionBox->addWidget(new QLabel(QStringLiteral("已定义查询.检索.汇总条件"), this));
    // The three columns are read-only, and showConditions rebuilds their rows from m_conditions.
    m_table = new QTableWidget(0, 3, this);
    m_table->setHorizontalHeaderLabels({QStringLiteral("项目"), QStringLiteral("运算符"), QStringLiteral("值")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    conditionBox->addWidget(m_table);
    body->addLayout(conditionBox, 1);
    layout->addLayout(body, 1);

    auto *bottom = new QHBoxLayout;
    m_autoSave = new QCheckBox(QStringLiteral("自动保存查询条件"), this);
    bottom->addWidget(m_autoSave);
    bottom->addStretch(1);
    auto *clear = new QPushButton(QStringLiteral("清除(&E)"), this);
    connect(clear, &QPushButton::clicked, this, &ConditionDialog::clearConditions);
    bottom->addWidget(clear);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &ConditionDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ConditionDialog::reject);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    // The shared items serve every operator alike: their conditions are never kept.
    if (m_reportKey == kSharedKey)
        m_autoSave->setEnabled(false);
    else
        m_autoSave->setChecked(m_dm.settings().readBool(kSection, kAutoSave, false));

    // If loading fails, guarded reports it and the lists stay empty as they started, so the dialog
    // still opens.
    guarded(m_dm.messages(), QStringLiteral("打开"), [this, &fields, &userFields] {
        Database &db = m_dm.main();
        const QString &word = m_dm.state().goodsWord;
        // Given fields select matching shared items; otherwise the report's own items are followed
        // by shared items matching userFields.
        m_items = fields ? matchSharedItems(db, *fields, word)
                         : withSharedItemsFor(db, loadConditionItems(db, m_reportKey, word), userFields, word);
        m_conditions = loadSavedConditions(db, m_dm.state().currentUserCode, m_reportKey);
    });
    for (const ConditionItem &item : m_items)
        m_itemList->addItem(item.label);
    // Connected before row 0 is selected, so the first item's page and label are shown at once.
    connect(m_itemList, &QListWidget::currentRowChanged, this, &ConditionDialog::showItem);
    if (!m_items.isEmpty())
        m_itemList->setCurrentRow(0);
    showConditions();
    enableEnterAsTab(this);
}

QWidget *ConditionDialog::buildPages()
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    m_itemLabel = new QLabel(box);
    layout->addWidget(m_itemLabel);
    m_pages = new QStackedWidget(box);
    layout->addWidget(m_pages);

    // A single field keeps its own height at the page's top; the stack alone would stretch it to the
    // height of the tallest page.
    const auto addSingleFieldPage = [this](QWidget *field) {
        auto *page = new QWidget(m_pages);
        auto *column = new QVBoxLayout(page);
        // Reparents the field so the page's column layout owns and positions it.
        field->setParent(page);
        column->addWidget(field);
        column->addStretch(1);
        m_pages->addWidget(page);
    };
    m_choices = new QComboBox(box);
    addSingleFieldPage(m_choices);

    m_partner = new PartnerFilterField(m_dm, QStringLiteral("KH"), m_pages);
    addSingleFieldPage(m_partner);
    m_goods = new GoodsFilterField(m_dm, GoodsLookupRule{}, m_pages);
    addSingleFieldPage(m_goods);

    auto *numberPage = new QWidget(m_pages);
    auto *numberRow = new QHBoxLayout(numberPage);
    m_comparison = new QButtonGroup(numberPage);
    // Each radio button keeps its bare operator in the "op" property, and addCondition reads the
    // operator from there instead of from the spaced label.
    for (const char *op : {"=", "<", ">"}) {
        auto *button = new QRadioButton(u' ' + QString::fromLatin1(op), numberPage);
        button->setProperty("op", QString::fromLatin1(op));
        m_comparison->addButton(button);
        numberRow->addWidget(button);
    }
    // With "=" checked and the group exclusive, checkedButton() in addCondition always has a
    // button to return.
    m_comparison->buttons().first()->setChecked(true);
    m_number = new QLineEdit(numberPage);
    // Typing and pasting alike: digits and the decimal point only.
    m_number->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_number));
    numberRow->addWidget(m_number, 1);
    m_pages->addWidget(numberPage);

    m_text = new QLineEdit(m_pages);
    addSingleFieldPage(m_text);

    auto *datePage = new QWidget(m_pages);
    auto *dateRows = new QVBoxLayout(datePage);
    m_period = new QComboBox(datePage);
    fillPeriodCombo(*m_period);
    // The server's date is preferred, and the local date is used only when the server date is
    // invalid.
    const QDate today = m_dm.state().serverDate.isValid() ? m_dm.state().serverDate : QDate::currentDate();
    m_from = new DateBox(today, m_dm.messages(), datePage);
    m_to = new DateBox(today, m_dm.messages(), datePage);
    // The date boxes are set from the period name relative to the day captured when the pages were
    // built, not the day it is chosen.
    connect(m_period, &QComboBox::currentTextChanged, this,
            [this, today](const QString &name) { applyPeriod(name, today, *m_from, *m_to); });
    dateRows->addWidget(m_period);
    dateRows->addWidget(new QLabel(QStringLiteral("起始日期："), datePage));
    dateRows->addWidget(m_from);
    dateRows->addWidget(new QLabel(QStringLiteral("终止日期："), datePage));
    dateRows->addWidget(m_to);
    m_pages->addWidget(datePage);
    return box;
}

QLineEdit *ConditionDialog::partnerEdit() const
{
    return m_partner->codeEdit();
}

// Returns nullptr when no row is current, for example in an empty list.
const ConditionItem *ConditionDialog::currentItem() const
{
    const int row = m_itemList->currentRow();
    return row >= 0 && row < m_items.size() ? &m_items[row] : nullptr;
}

void ConditionDialog::showItem(int row)
{
    // currentRowChanged can report -1, and that row is ignored.
    if (row < 0 || row >= m_items.size())
        return;
    const ConditionItem &item = m_items[row];
    const std::optional<Page> page = pageOf(item.kind);
    // Choices are fetched again each time a lookup item is shown, so m_choiceRows always matches
    // the combo's entries index for index.
    if (page == LookupPage)
        fillChoices(item);
    if (page)
        m_pages->setCurrentIndex(*page);
    m_itemLabel->setText(item.label + QStringLiteral("："));
}

void ConditionDialog::fillChoices(const ConditionItem &item)
{
    m_choices->clear();
    m_choiceRows.clear();
    guarded(m_dm.messages(), QStringLiteral("打开"),
            [this, &item] { m_choiceRows = conditionChoices(m_dm.main(), m_dm.state(), item); });
    for (const ConditionChoice &choice : m_choiceRows)
        m_choices->addItem(choice.name);
    // No entry is selected until the operator picks one, and addCondition then passes chosen as
    // false with an empty choice.
    m_choices->setCurrentIndex(-1);
}

void ConditionDialog::addCondition()
{
    const ConditionItem *item = currentItem();
    if (!item)
        return;
    guarded(m_dm.messages(), QStringLiteral("添加条件"), [this, item] {
        QList<QueryCondition> made;
        std::optional<QueryCondition> one;
        switch (m_pages->currentIndex()) {
        case LookupPage: {
            const int index = m_choices->currentIndex();
            const bool chosen = index >= 0 && index < m_choiceRows.size();
            one = lookupCondition(*item, chosen ? m_choiceRows[index] : ConditionChoice{}, chosen);
            break;
        }
        case PartnerPage:
            one = codeCondition(*item, m_partner->code(), m_partner->name());
            break;
        case GoodsPage:
            one = codeCondition(*item, m_goods->code(), m_goods->name());
            break;
        case NumberPage:
            one = numericCondition(*item, m_comparison->checkedButton()->property("op").toString(), m_number->text());
            break;
        case TextPage:
            one = textCondition(*item, m_text->text());
            break;
        case DatePage:
            // The date page can produce several conditions at once; every other page produces at
            // most one.
            made = dateConditions(*item, m_from->date(), m_to->date());
            break;
        }
        if (one)
            made << *one;
        // Every new condition is checked before any of them is appended, so if a check fails, none
        // of them is added.
        for (const QueryCondition &condition : made)
            checkStorable(condition);
        m_conditions += made;
    });
    // Called outside guarded so that the table is redrawn whether or not adding succeeded.
    showConditions();
}

void ConditionDialog::removeCondition()
{
    // Table rows follow m_conditions index for index, so the current row is the index to remove.
    // With no current row, -1 removes nothing.
    const int row = m_table->currentRow();
    if (row >= 0 && row < m_conditions.size())
        m_conditions.removeAt(row);
    showConditions();
}

void ConditionDialog::clearConditions()
{
    m_conditions.clear();
    showConditions();
}

void ConditionDialog::showConditions()
{
    // setRowCount drops rows left over from a longer list, and setItem replaces the cells that
    // remain.
    m_table->setRowCount(int(m_conditions.size()));
    for (int row = 0; row < m_conditions.size(); ++row) {
        const QueryCondition &c = m_conditions[row];
        m_table->setItem(row, 0, new QTableWidgetItem(c.label));
        m_table->setItem(row, 1, new QTableWidgetItem(c.op));
        m_table->setItem(row, 2, new QTableWidgetItem(c.shown));
    }
}

void ConditionDialog::accept()
{
    // For the shared key keep is always false. storeConditions is called in either case and told
    // through keep whether to keep the conditions.
    const bool keep = m_autoSave->isEnabled() && m_autoSave->isChecked();
    // A failed save is told; the conditions still serve this report.
    const bool saved = guarded(m_dm.messages(), QStringLiteral("保存查询条件"), [this, keep] {
        storeConditions(m_dm.main(), m_dm.state().currentUserCode, m_reportKey, m_conditions, keep);
    });
    // The tick is remembered only after a successful store, and never for the shared key, whose
    // box is disabled.
    if (saved && m_autoSave->isEnabled())
        guarded(m_dm.messages(), QStringLiteral("保存设置"),
                [this] { m_dm.settings().writeBool(kSection, kAutoSave, m_autoSave->isChecked()); });
    // The dialog closes even when storing failed, so the conditions in memory still reach the
    // report.
    QDialog::accept();
}
