/*
 * Builds a three-row grid of captioned controls over row 0 of the header dataset and keeps it in
 * step with that row. The typed boxes report edits to the Actions callbacks only when the trimmed
 * text differs from the stored value. refresh then redraws every control from the dataset. Any
 * data change, reset, insert or removal in the dataset also triggers refresh. m_refreshing
 * silences the edit handlers while refresh writes the boxes.
 */
#include "depotrix/documents/ui/GoodsHeaderPanel.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/session/LoginState.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Wraps the edit in a margin-free box where it takes all the stretch. The … button is added only
// when pick is set, and it never takes focus, so tabbing moves between edits only.
QWidget *withPicker(QWidget *parent, QLineEdit *edit, const std::function<void()> &pick, const QString &name)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edit, 1);
    if (pick) {
        auto *button = new QToolButton(box);
        button->setText(QStringLiteral("…"));
        button->setObjectName(name);
        button->setFocusPolicy(Qt::NoFocus);
        QObject::connect(button, &QToolButton::clicked, box, pick);
        row->addWidget(button);
    }
    return box;
}

} // namespace

GoodsHeaderPanel::GoodsHeaderPanel(CachedDataSet &header, const LoginState &login, const QString &goodsCaption,
                                   const QString &quantityCaption, const QString &priceCaption,
                                   const QString &amountCaption, Actions actions, QWidget *parent)
    : QWidget(parent), m_header(header), m_actions(std::move(actions))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_goods = new QLineEdit(this);
    m_goods->setObjectName(QStringLiteral("goodsBox"));
    m_batch = new QLineEdit(this);
    m_batch->setObjectName(QStringLiteral("batchBox"));
    m_quantity = new QLineEdit(this);
    m_quantity->setObjectName(QStringLiteral("quantityBox"));
    for (QLabel **label : {&m_name, &m_unit, &m_attribute1, &m_attribute2, &m_price, &m_amount})
        *label = new QLabel(this);
    m_price->setObjectName(QStringLiteral("priceLabel"));
    m_amount->setObjectName(QStringLiteral("amountLabel"));

    int row = 0;
    // Each logical column uses two grid columns, caption then control: column 2 puts its caption
    // at grid column 4 and its control at 5.
    auto place = [&](int column, const QString &caption, QWidget *control) {
        grid->addWidget(new QLabel(caption, this), row, column * 2);
        grid->addWidget(control, row, column * 2 + 1);
    };
    place(0, goodsCaption, withPicker(this, m_goods, m_actions.pickGoods, QStringLiteral("pickGoods")));
    place(1, login.goodsWord + QStringLiteral("名称："), m_name);
    place(2, QStringLiteral("单位："), m_unit);
    ++row;
    place(0, QStringLiteral("批号："), withPicker(this, m_batch, m_actions.pickBatch, QStringLiteral("pickBatch")));
    // Needs at least two attribute labels in the login state, because at() is used on both
    // indexes.
    place(1, login.attributeLabels.at(0) + QStringLiteral("："), m_attribute1);
    place(2, login.attributeLabels.at(1) + QStringLiteral("："), m_attribute2);
    ++row;
    place(0, quantityCaption, m_quantity);
    // With costs hidden, price and amount are hidden and left out of the grid; refresh still fills
    // their text.
    if (!login.hideCosts) {
        place(1, priceCaption, m_price);
        place(2, amountCaption, m_amount);
    } else {
        m_price->hide();
        m_amount->hide();
    }

    // Returns early for a missing callback, a read-only box, or unchanged text. For example, " X1
    // " against a stored "X1" calls nothing.
    auto typed = [this](QLineEdit *edit, const char *column, const std::function<void(const QString &)> &action) {
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, column, action] {
            if (m_refreshing || !action || edit->isReadOnly() || edit->text().trimmed() == stored(column))
                return;
            action(edit->text().trimmed());
            // Re-reading the dataset makes the box show what the action left stored, not what was
            // typed.
            refresh();
        });
    };
    typed(m_goods, col::SPBM, m_actions.goodsTyped);
    typed(m_batch, col::PH, m_actions.batchTyped);
    typed(m_quantity, col::SL, m_actions.quantityTyped);
    connect(&m_header, &QAbstractItemModel::dataChanged, this, [this] { refresh(); });
    connect(&m_header, &QAbstractItemModel::modelReset, this, [this] { refresh(); });
    connect(&m_header, &QAbstractItemModel::rowsInserted, this, [this] { refresh(); });
    connect(&m_header, &QAbstractItemModel::rowsRemoved, this, [this] { refresh(); });
    refresh();
}

// Returns an empty string when the header has no row. Quantity is compared in its decimal text
// form; the other columns use their trimmed text.
QString GoodsHeaderPanel::stored(const char *column) const
{
    if (m_header.rowCount() == 0)
        return {};
    const QString name = QString::fromLatin1(column);
    return name == col::SL ? m_header.decimal(0, name).toString() : m_header.text(0, name).trimmed();
}

void GoodsHeaderPanel::refresh()
{
    m_refreshing = true;
    const bool open = m_header.rowCount() > 0;
    auto text = [&](const char *column) { return open ? m_header.text(0, QString::fromLatin1(column)) : QString(); };
    // A null column shows as blank rather than as zero.
    auto number = [&](const char *column, int places) {
        return open && !m_header.value(0, QString::fromLatin1(column)).isNull()
                   ? m_header.decimal(0, QString::fromLatin1(column)).toString(places)
                   : QString();
    };
    m_goods->setText(text(col::SPBM));
    m_batch->setText(text(col::PH));
    m_quantity->setText(open ? stored(col::SL) : QString());
    m_name->setText(text(col::SPMC));
    m_unit->setText(text(col::JLDW));
    m_attribute1->setText(text(col::SX01));
    m_attribute2->setText(text(col::SX02));
    // Price is shown to 4 places and amount to 2.
    m_price->setText(number(col::DJ, 4));
    m_amount->setText(number(col::JE, 2));
    // Only goods costed by batch take a batch.
    const bool byBatch = text(col::CB).trimmed().compare(QStringLiteral("A"), Qt::CaseInsensitive) == 0;
    // The batch box becomes read-only and drops out of the tab order when the goods are not
    // batch-costed. This also applies with no row loaded, since the costing text is then empty.
    m_batch->setReadOnly(!byBatch);
    m_batch->setFocusPolicy(byBatch ? Qt::StrongFocus : Qt::NoFocus);
    m_refreshing = false;
}
