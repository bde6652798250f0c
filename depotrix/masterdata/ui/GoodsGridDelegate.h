#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class GoodsController;

// How the goods grid edits and draws its cells: typed text of the fields whose rules look at the
// whole row goes to the controller, SX02/SX03/JLDW editors carry an ellipsis button that opens their
// list, the costing flag is picked from "M"/"A", and disabled goods are drawn grey.
// Each view needs a delegate of its own (the frozen columns are a view of their own).
class GoodsGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    GoodsGridDelegate(GoodsController &goods, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

    // Stores what the open editor holds, as leaving the cell would (before a save, say).
    void commitOpenEditor();

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QString fieldName(const QModelIndex &index) const;

    GoodsController &m_goods;
    mutable QPointer<QWidget> m_openEditor;
};
