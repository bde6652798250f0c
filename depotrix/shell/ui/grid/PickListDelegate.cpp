/*
 * Gives chosen columns a combo-box editor filled from a per-column choices callback, with an empty
 * entry first, and leaves every other column to the standard delegate.
 */
#include "depotrix/shell/ui/grid/PickListDelegate.h"

#include <QComboBox>

QWidget *PickListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    const auto choices = m_choices.constFind(index.column());
    if (choices == m_choices.cend())
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *combo = new QComboBox(parent);
    combo->addItem(QString()); // no choice
    combo->addItems((*choices)());
    return combo;
}

void PickListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor); combo && m_choices.contains(index.column())) {
        // A value not in the list makes findText return -1, which qMax turns into 0, the empty
        // entry.
        combo->setCurrentIndex(qMax(0, combo->findText(index.data(Qt::EditRole).toString())));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void PickListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor); combo && m_choices.contains(index.column())) {
        // Writing only on a change leaves the model untouched when an editor is opened and closed
        // without a new pick.
        if (combo->currentText() != index.data(Qt::EditRole).toString())
            model->setData(index, combo->currentText());
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
