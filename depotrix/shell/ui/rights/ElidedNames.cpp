/*
 * Keeps long names inside their widgets. The combo box paints its current text elided to its edit
 * field, and lists get a delegate that reports zero width so rows never outgrow the viewport.
 */
#include "depotrix/shell/ui/rights/ElidedNames.h"

#include <QListWidget>
#include <QStyledItemDelegate>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {

// Rows that ask for no width of their own get the list's width, and the item view elides their text.
class ListWideRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Zero width with the normal height gives the list no horizontal extent to scroll to, so
        // each row is laid across the view's own width.
        return {0, QStyledItemDelegate::sizeHint(option, index).height()};
    }
};

} // namespace

ElidingComboBox::ElidingComboBox(QWidget *parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With AdjustToMinimumContentsLengthWithIcon, the box asks for room for about 12 characters
    // rather than for its longest item.
    setMinimumContentsLength(12);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { setToolTip(currentText()); });
}

void ElidingComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect text = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The text is elided to the edit field's width less two pixels, after the frame has been drawn
    // without it.
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, text.width() - 2);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void elideListRows(QListWidget *list)
{
    list->setItemDelegate(new ListWideRows(list));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setTextElideMode(Qt::ElideRight);
}
