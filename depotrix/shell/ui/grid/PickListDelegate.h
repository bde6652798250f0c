#pragma once

#include <QHash>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>

// Grid cells edited by choosing from a list (a sex, a warehouse's name, a workbook's caption, a key); the
// chosen text goes through the model like a typed one, so the controller's rules apply to it.
// Other columns edit as usual.
class PickListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The choices of `column`, asked each time an editor opens (the lists may be reloaded).
    void setChoices(int column, std::function<QStringList()> choices) { m_choices.insert(column, std::move(choices)); }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QHash<int, std::function<QStringList()>> m_choices;
};
