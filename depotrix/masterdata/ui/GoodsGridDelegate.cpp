/*
 * Edits and draws goods grid cells on behalf of a GoodsController. createEditor chooses the editor
 * from the column's upper-cased field name: a combo for the costing flag, a text editor with a "…"
 * button for fields that have a list, and the default editor otherwise. setModelData sends the
 * text of fields the controller handles through enterText, and only when that text changed. The
 * most recently created editor is tracked, so commitOpenEditor can store and close it on demand.
 * Rows the controller reports as disabled are painted with the palette's dark colour as their text
 * colour.
 */
#include "depotrix/masterdata/ui/GoodsGridDelegate.h"

#include "depotrix/masterdata/GoodsController.h"
#include "depotrix/shell/catalogue/StoredNames.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {

const QString kCosting = col::CB_FLAG;

// Expects an upper-cased name, as fieldName returns it.
bool hasList(const QString &field)
{
    return field == col::SX02 || field == col::SX03 || field == col::JLDW;
}

// A text editor with the "…" button of a field that has a list.
class ListFieldEditor : public QWidget {
public:
    explicit ListFieldEditor(QWidget *parent) : QWidget(parent)
    {
        edit = new QLineEdit(this);
        edit->setFrame(false);
        button = new QToolButton(this);
        button->setText(QStringLiteral("…"));
        button->setFocusPolicy(Qt::NoFocus);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(edit, 1);
        layout->addWidget(button);
        setFocusProxy(edit);
        setAutoFillBackground(true);
    }
    QLineEdit *edit = nullptr;
    QToolButton *button = nullptr;
};

// ListFieldEditor has no Q_OBJECT, so it is recognised with dynamic_cast rather than qobject_cast.
// Any editor that is none of the three known kinds falls back to its "text" property.
QString editorText(QWidget *editor)
{
    if (auto *list = dynamic_cast<ListFieldEditor *>(editor))
        return list->edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        return combo->currentText();
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return line->text();
    return editor->property("text").toString();
}

} // namespace

GoodsGridDelegate::GoodsGridDelegate(GoodsController &goods, QObject *parent)
    : QStyledItemDelegate(parent), m_goods(goods)
{
}

// Upper-cases the stored column name, so comparisons do not depend on the case the row set
// reports.
QString GoodsGridDelegate::fieldName(const QModelIndex &index) const
{
    return m_goods.rows().field(index.column()).name.toUpper();
}

QWidget *GoodsGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    const QString field = fieldName(index);
    QWidget *editor = nullptr;
    if (field == kCosting) {
        auto *combo = new QComboBox(parent);
        combo->addItems({QStringLiteral("M"), QStringLiteral("A")});
        editor = combo;
    } else if (hasList(field)) {
        auto *list = new ListFieldEditor(parent);
        const int row = index.row();
        // The chosen name is stored by the controller; the editor closes without storing its text.
        connect(list->button, &QToolButton::clicked, this, [this, list, row, field] {
            emit const_cast<GoodsGridDelegate *>(this)->closeEditor(list, NoHint);
            m_goods.chooseFromList(row, field);
        });
        editor = list;
    } else {
        editor = QStyledItemDelegate::createEditor(parent, option, index);
    }
    // Only the latest editor is remembered. The QPointer clears itself if that editor is deleted
    // elsewhere.
    m_openEditor = editor;
    return editor;
}

void GoodsGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    // In the costing combo, an unknown text selects "M": findText returns -1 and qMax lifts it to
    // index 0.
    if (auto *list = dynamic_cast<ListFieldEditor *>(editor))
        list->edit->setText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(editor); combo && fieldName(index) == kCosting)
        combo->setCurrentIndex(qMax(0, combo->findText(text)));
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void GoodsGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QString field = fieldName(index);
    // Fields the controller does not handle are stored as the default delegate would store them.
    // Handled fields bypass the model and go through enterText.
    if (!GoodsController::handlesText(field)) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    const QString text = editorText(editor);
    // Text equal to the stored value is not entered again, so merely opening and leaving a cell
    // runs no controller rule.
    if (text != index.data(Qt::EditRole).toString())
        m_goods.enterText(index.row(), field, text);
}

void GoodsGridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // The tracked editor is cleared only when this is that editor, so destroying an older editor
    // later cannot forget a newer one.
    if (m_openEditor == editor)
        m_openEditor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void GoodsGridDelegate::commitOpenEditor()
{
    // Commits, then closes, as leaving the cell would. Nothing happens when no editor is open or
    // the editor is already gone.
    if (QWidget *editor = m_openEditor) {
        emit commitData(editor);
        emit closeEditor(editor, NoHint);
    }
}

void GoodsGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (m_goods.isDisabledRow(index.row()))
        option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Dark));
}
