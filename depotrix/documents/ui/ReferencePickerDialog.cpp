/*
 * Builds a modal picker around a ReferencePicker, which holds the search days, the partner limit
 * and the result rows that the grid shows. The toolbar, the date boxes and the number box all feed
 * that picker. A date search empties the number box and searches the chosen days. A non-blank
 * number, once editing finishes, searches by that number alone. Choosing reads the document number
 * of the grid's current row and accepts only when it is non-empty. done closes the picker on every
 * exit and keeps the choice only on Accepted; the static choose wraps the whole exchange.
 */
#include "depotrix/documents/ui/ReferencePickerDialog.h"

#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/values/DateBox.h"
#include "depotrix/shell/ui/values/PeriodPickers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

ReferencePickerDialog::ReferencePickerDialog(DataModule &dm, DocumentKind source, const QString &partnerCode,
                                             QWidget *parent)
    : QDialog(parent), m_picker(dm.main(), dm.state(), dm.settings(), dm.messages(), source, partnerCode)
{
    setWindowTitle(m_picker.caption());
    auto *layout = new QVBoxLayout(this);

    auto *tools = new QToolBar(this);
    tools->addAction(QStringLiteral("汇总[&H]"), this, [this] { search(); })->setObjectName(QStringLiteral("search"));
    tools->addAction(QStringLiteral("选中[&O]"), this, [this] { choose(); })->setObjectName(QStringLiteral("choose"));
    tools->addAction(QStringLiteral("退出[&E]"), this, &QDialog::reject);
    layout->addWidget(tools);

    auto *days = new QHBoxLayout;
    m_period = new QComboBox(this);
    fillPeriodCombo(*m_period);
    m_from = new DateBox(m_picker.from(), dm.messages(), this);
    m_to = new DateBox(m_picker.to(), dm.messages(), this);
    // Period names are applied relative to the picker's initial end date, captured once, so a
    // later edit of the to box does not shift what a period means.
    const QDate today = m_picker.to();
    connect(m_period, &QComboBox::currentTextChanged, this,
            [this, today](const QString &name) { applyPeriod(name, today, *m_from, *m_to); });
    days->addWidget(new QLabel(QStringLiteral("开单日期"), this));
    days->addWidget(m_period);
    days->addWidget(m_from);
    days->addWidget(new QLabel(QStringLiteral("至"), this));
    days->addWidget(m_to);
    days->addStretch();
    layout->addLayout(days);

    auto *numberPanel = new QHBoxLayout;
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("numberPrefix"));
    // Any keystroke in the number box empties the result rows, so rows from an earlier search
    // never sit beside a half-typed number.
    connect(m_number, &QLineEdit::textEdited, this, [this] { m_picker.rows().clearRows(); });
    // editingFinished also fires on focus loss; a blank or all-space box starts no search, so
    // tabbing through it leaves the rows as they are.
    connect(m_number, &QLineEdit::editingFinished, this, [this] {
        if (!m_number->text().trimmed().isEmpty())
            searchNumber();
    });
    m_limit = new QCheckBox(QStringLiteral("限制往来单位"), this);
    m_limit->setObjectName(QStringLiteral("limitPartner"));
    m_limit->setChecked(m_picker.limitsToPartner());
    // Without a partner there is nothing to limit to, so the check box is hidden but still holds
    // the picker's setting.
    m_limit->setVisible(m_picker.hasPartner());
    connect(m_limit, &QCheckBox::toggled, this, [this](bool on) { m_picker.setLimitToPartner(on); });
    numberPanel->addWidget(new QLabel(QStringLiteral("单据编号"), this));
    numberPanel->addWidget(m_number);
    numberPanel->addWidget(m_limit);
    numberPanel->addWidget(new QLabel(QStringLiteral("备注：输入单据编号后，系统仅以单据编号为查询条件"), this));
    numberPanel->addStretch();
    layout->addLayout(numberPanel);

    m_grid = new DataGrid(this);
    m_grid->setDataSet(&m_picker.rows());
    m_grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->view()->setToolTip(QStringLiteral("Ctrl+Enter 或 双击 选中"));
    connect(m_grid->view(), &QTableView::doubleClicked, this, [this] { choose(); });
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this, [this] { choose(); });
    layout->addWidget(m_grid, 1);
    resize(900, 500);

    // The dialog opens already filled with a search over the picker's initial days.
    search();
}

ReferencePickerDialog::~ReferencePickerDialog() = default;

QString ReferencePickerDialog::choose(DataModule &dm, DocumentKind source, const QString &partnerCode, QWidget *parent)
{
    ReferencePickerDialog dialog(dm, source, partnerCode, parent);
    // The dialog lives on the stack, so its number is read before it goes out of scope; any result
    // but Accepted gives an empty string.
    return dialog.exec() == QDialog::Accepted ? dialog.chosenNumber() : QString();
}

void ReferencePickerDialog::search()
{
    // The number box is cleared first, so the box does not suggest that this search was by number.
    m_number->clear();
    m_picker.setDays(m_from->date(), m_to->date());
    m_picker.search();
}

void ReferencePickerDialog::searchNumber()
{
    m_picker.searchNumber(m_number->text());
}

void ReferencePickerDialog::choose()
{
    const QModelIndex current = m_grid->view()->currentIndex();
    // With no current cell, -1 is passed. When numberAt gives an empty number, nothing is accepted
    // and the dialog stays open.
    m_chosen = m_picker.numberAt(current.isValid() ? current.row() : -1);
    if (!m_chosen.isEmpty())
        accept();
}

// Every way out (accept, reject, Escape, window close) passes here, so the choice is dropped for
// any result but Accepted, and the picker is closed before the dialog hides.
void ReferencePickerDialog::done(int result)
{
    if (result != QDialog::Accepted)
        m_chosen.clear();
    m_picker.close();
    QDialog::done(result);
}
