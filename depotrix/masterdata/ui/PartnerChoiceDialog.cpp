/*
 * Wraps a picker-use PartnerForm in a dialog and turns its current row into a CodeChoice. The
 * constructor puts the form on the requested kind and adds the hot-key action before the exit
 * button. It also builds the choose row and installs this dialog as event filter on the filter
 * edit, the grid view, its viewport and the tree, so "+" and Enter reach choose() before those
 * widgets act on them. choose() commits an open editor, saves pending rows and only then calls
 * done(Accepted). done() asks the controller before any other close and writes the page size
 * whenever it lets a close through.
 */
#include "depotrix/masterdata/ui/PartnerChoiceDialog.h"

#include "depotrix/masterdata/ui/PartnerForm.h"
#include "depotrix/masterdata/ui/RecordNavigator.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "common/Guarded.h"

#include <QAction>
#include <QCheckBox>
#include <QChildEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

PartnerChoiceDialog::PartnerChoiceDialog(DataModule &dm, const QString &kindText, QWidget *parent)
    : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FormChoiceWldw"));
    setWindowTitle(QStringLiteral("<<往来单位>>选择"));
    m_form = new PartnerForm(dm, PartnerFormUse::Picker, this);
    // Only the exact text "GHS" gives kind 1; any other text, including an empty one, gives kind
    // 2. The button is clicked only when the form is not already on that kind.
    const int kind = kindText == QLatin1String("GHS") ? 1 : 2;
    if (kind != m_form->partners().kind())
        m_form->kindButton(kind)->click();
    auto *hotKeys = new QAction(QStringLiteral("热键[&H]"), this);
    connect(hotKeys, &QAction::triggered, this, &PartnerChoiceDialog::showHotKeys);
    // Inserting before the exit action keeps "退出[&E]" the last tool button.
    m_form->toolBar()->insertAction(m_form->exitAction(), hotKeys);

    auto *chooseButton = new QPushButton(QStringLiteral("选中[&O]"), this);
    chooseButton->setObjectName(QStringLiteral("chooseButton"));
    // Not auto-default, so Enter in the filter or the grid is not turned into a click on this
    // button; Enter is left to the event filter.
    chooseButton->setAutoDefault(false);
    connect(chooseButton, &QPushButton::clicked, this, &PartnerChoiceDialog::choose);
    m_doubleClickChooses = new QCheckBox(QStringLiteral("双击选中"), this);
    m_doubleClickChooses->setChecked(true);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(chooseButton);
    bottom->addWidget(m_doubleClickChooses);
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("双击或+ => 选中"), this));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_form, 1);
    layout->addLayout(bottom);
    resize(900, 560);
    widenForColumns(this, m_form->grid());

    // While a double click chooses, it must not open a cell editor first.
    QTableView *view = m_form->grid()->view();
    // Sets the grid's edit triggers from the tick. While double click chooses, only key presses
    // open an editor; otherwise a double click edits too. It is called once with true to match the
    // box's initial checked state, then on every toggle.
    const auto editTriggers = [view](bool chooses) {
        QAbstractItemView::EditTriggers triggers = QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;
        if (!chooses)
            triggers |= QAbstractItemView::DoubleClicked;
        view->setEditTriggers(triggers);
    };
    editTriggers(true);
    connect(m_doubleClickChooses, &QCheckBox::toggled, this, editTriggers);
    // Every double click reaches this slot; the tick decides whether it chooses, and an unticked
    // box leaves the double click to the edit trigger.
    connect(view, &QTableView::doubleClicked, this, [this] {
        if (m_doubleClickChooses->isChecked())
            choose();
    });

    // "+" chooses before any of these takes it as text, an editor opener or "expand".
    for (QObject *keyTaker : {static_cast<QObject *>(m_form->filterEdit()), static_cast<QObject *>(view),
                              static_cast<QObject *>(view->viewport()), static_cast<QObject *>(m_form->tree())})
        keyTaker->installEventFilter(this);
}

// Takes the grid's current row as the choice. No current index gives row -1, which returns at
// once, as does any row past the dataset.
void PartnerChoiceDialog::choose()
{
    // Committed first so that text still in an open editor counts as a pending update and is saved
    // below.
    commitOpenEditor(m_form->grid());
    PartnerController &partners = m_form->partners();
    const int row = m_form->grid()->view()->currentIndex().row();
    if (row < 0 || row >= partners.rows().rowCount())
        return;
    // The code and name are read before the save, from the row that is current now.
    const CodeChoice chosen{partners.rows().text(row, col::BM), partners.rows().text(row, col::MC)};
    bool saved = true;
    // Unsaved rows are saved with save(true) before the dialog closes; a save that returns false
    // keeps the dialog open with nothing chosen.
    if (partners.rows().hasPendingUpdates())
        guarded(m_dm.messages(), QStringLiteral("保存"), [&] { saved = partners.save(true); });
    if (!saved || chosen.code.isEmpty())
        return;
    m_choice = chosen;
    // Accepted skips the close question in done(), because nothing is left unsaved.
    done(Accepted);
}

void PartnerChoiceDialog::showHotKeys()
{
    m_dm.messages().show(
        {QStringLiteral("[F1过滤][F2明细][F3单位类别]"), QStringLiteral("[热键]提示："), MsgIcon::Information, MsgOk});
}

// Only keys that no filtered child consumed arrive here. Anything else goes to QDialog, whose
// Escape handling calls reject() and so passes through done().
void PartnerChoiceDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
        choose();
        return;
    case Qt::Key_F1:
        m_form->filterEdit()->setFocus();
        return;
    case Qt::Key_F2:
        m_form->grid()->view()->setFocus();
        return;
    case Qt::Key_F3:
        m_form->tree()->setFocus();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// Runs for the filter edit, the grid, its viewport, the tree and every widget later added to the
// viewport.
bool PartnerChoiceDialog::eventFilter(QObject *watched, QEvent *event)
{
    QTableView *view = m_form->grid()->view();
    // A cell editor is a child of the list's viewport: it gets the "+" rule as it appears.
    if (watched == view->viewport() && event->type() == QEvent::ChildAdded) {
        if (QObject *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType())
            child->installEventFilter(this);
        // ChildAdded is never consumed, so the viewport still takes the child in as usual.
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Returning true keeps the "+" from being typed into the filter or an editor, or from
    // expanding a tree node.
    if (key == Qt::Key_Plus) {
        choose();
        return true;
    }
    if (watched == m_form->filterEdit()) {
        // Up and Down leave the filter for the list, so the arrows then move through its rows.
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            view->setFocus();
            return true;
        }
        // Paged, Enter reloads page 1 and unpaged with no filter it moves on, as in the form.
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Enter on a paged list, or with an empty filter, is passed on to the filter edit's own
        // handling.
        if (enter && m_form->partners().filtersWhileTyping() && !m_form->filterEdit()->text().isEmpty()) {
            choose();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Escape and window closing reach this method as non-accepted results; for those, the controller's
// mayClose() decides, and a refusal leaves the dialog open. The page size is written on every
// close that goes ahead.
void PartnerChoiceDialog::done(int result)
{
    commitOpenEditor(m_form->grid());
    bool mayClose = result == Accepted;
    if (!mayClose)
        guarded(m_dm.messages(), QStringLiteral("退出"), [&] { mayClose = m_form->partners().mayClose(); });
    if (!mayClose)
        return;
    guarded(m_dm.messages(), QStringLiteral("保存设置"), [this] { m_form->partners().writePageSize(m_dm.settings()); });
    QDialog::done(result);
}
