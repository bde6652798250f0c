/*
 * Runs a CodeTableEditor on one code table in a dialog that both edits the rows and returns one of
 * them. The filter field and text feed the editor's filter, and showRows then hides each grid row
 * the editor does not show. It also moves the current cell to the first shown row when the current
 * one is hidden or unset. Choosing takes the current visible row as a CodeChoice and accepts, and
 * done() lets a close through only when the editor allows it. An event filter on the filter text
 * and grid turns "+", arrow keys and Enter into choosing and focus moves.
 */
#include "depotrix/masterdata/ui/CodeChoiceDialog.h"

#include "depotrix/masterdata/ui/RecordNavigator.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "common/Guarded.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

CodeChoiceDialog::CodeChoiceDialog(Database &db, MessageSink &messages, const QString &title, const QString &table,
                                   const QString &filter, QWidget *parent)
    : QDialog(parent), m_messages(messages), m_editor(db, messages, table)
{
    setObjectName(QStringLiteral("FormChoiceCode"));
    setWindowTitle(QStringLiteral("<<") + title + QStringLiteral(">>选择"));
    // Rows are loaded before the grid is bound to them.
    m_editor.load();

    auto *saveButton = new QPushButton(QStringLiteral("保存[&S]"), this);
    auto *chooseButton = new QPushButton(QStringLiteral("选中[&O]"), this);
    auto *initialsButton = new QPushButton(QStringLiteral("简拼[&J]"), this);
    auto *exitButton = new QPushButton(QStringLiteral("退出[&E]"), this);
    connect(saveButton, &QPushButton::clicked, this, &CodeChoiceDialog::save);
    connect(chooseButton, &QPushButton::clicked, this, &CodeChoiceDialog::choose);
    connect(initialsButton, &QPushButton::clicked, this, &CodeChoiceDialog::rebuildInitials);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *tools = new QHBoxLayout;
    // With autoDefault off, no button becomes the dialog's default on focus, so Enter is left to
    // the event filter.
    for (QPushButton *button : {saveButton, chooseButton, initialsButton, exitButton}) {
        button->setAutoDefault(false);
        tools->addWidget(button);
    }
    tools->addStretch();

    m_filterField = new QComboBox(this);
    m_filterField->addItems(kCodeSearchItems);
    m_filterText = new QLineEdit(this);
    // The same filter watches the filter text and the grid view, so "+" chooses from either.
    m_filterText->installEventFilter(this);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("过滤："), this));
    filterRow->addWidget(m_filterField);
    filterRow->addWidget(m_filterText, 1);

    m_grid = new DataGrid(this);
    m_grid->setDataSet(&m_editor.rows());
    m_grid->view()->installEventFilter(this);
    m_grid->setColumnWidth(0, 80);
    m_grid->setColumnWidth(1, 200);
    m_grid->setColumnWidth(2, 80);
    m_grid->setColumnWidth(3, 40);

    m_navigator = new RecordNavigator(m_grid, this);
    m_navigator->insertRow = [this] {
        int row = -1;
        guarded(m_messages, QStringLiteral("新增"), [&] { row = m_editor.appendRow(); });
        return row;
    };
    m_navigator->deleteRow = [this](int row) { return m_editor.deleteRow(row); };
    m_doubleClickChooses = new QCheckBox(QStringLiteral("双击选中"), this);
    m_doubleClickChooses->setChecked(true);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_navigator);
    bottom->addWidget(m_doubleClickChooses);
    bottom->addStretch();
    bottom->addWidget(new QLabel(QStringLiteral("双击或+ => 选中"), this));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(filterRow);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
    resize(520, 420);

    // While a double click chooses, it must not open a cell editor first.
    const auto editTriggers = [this](bool chooses) {
        // With "双击选中" ticked the triggers are EditKeyPressed|AnyKeyPressed. Unticked,
        // DoubleClicked is added, and a double click then edits the cell instead of choosing.
        QAbstractItemView::EditTriggers triggers = QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;
        if (!chooses)
            triggers |= QAbstractItemView::DoubleClicked;
        m_grid->view()->setEditTriggers(triggers);
    };
    editTriggers(true);
    connect(m_doubleClickChooses, &QCheckBox::toggled, this, editTriggers);
    connect(m_grid->view(), &QTableView::doubleClicked, this, [this] {
        if (m_doubleClickChooses->isChecked())
            choose();
    });
    // Clearing the text emits textChanged only when it was non-empty, so applyFilter is called
    // explicitly to cover an already empty text.
    connect(m_filterField, &QComboBox::currentIndexChanged, this, [this] {
        m_filterText->clear();
        applyFilter();
    });
    connect(m_filterText, &QLineEdit::textChanged, this, &CodeChoiceDialog::applyFilter);
    // Rows appended through the navigator, or a reloaded model, are shown or hidden by the current
    // filter at once.
    connect(&m_editor.rows(), &QAbstractItemModel::rowsInserted, this, &CodeChoiceDialog::showRows);
    connect(&m_editor.rows(), &QAbstractItemModel::modelReset, this, &CodeChoiceDialog::showRows);

    // An empty preset filter emits no textChanged, so the explicit applyFilter below makes sure
    // the filter runs once.
    m_filterText->setText(filter);
    applyFilter();
    m_filterText->setFocus();
}

void CodeChoiceDialog::applyFilter()
{
    m_editor.setFilter(m_filterField->currentText(), m_filterText->text());
    showRows();
}

void CodeChoiceDialog::showRows()
{
    QTableView *view = m_grid->view();
    int firstShown = -1;
    // Example: five rows with only rows 1 and 3 shown hides rows 0, 2 and 4, and firstShown
    // becomes 1. A current cell on row 2 then moves to row 1. When no row is shown, the current
    // index is left as it is.
    for (int row = 0; row < m_editor.rows().rowCount(); ++row) {
        const bool shown = m_editor.isRowShown(row);
        view->setRowHidden(row, !shown);
        if (shown && firstShown < 0)
            firstShown = row;
    }
    const QModelIndex current = view->currentIndex();
    if ((!current.isValid() || view->isRowHidden(current.row())) && firstShown >= 0)
        view->setCurrentIndex(m_editor.rows().index(firstShown, 0));
}

void CodeChoiceDialog::choose()
{
    commitOpenEditor(m_grid);
    const QModelIndex current = m_grid->view()->currentIndex();
    if (!current.isValid() || m_grid->view()->isRowHidden(current.row()))
        return;
    // When choiceAt gives nothing for the row, the dialog stays open.
    const std::optional<CodeChoice> chosen = m_editor.choiceAt(current.row());
    if (!chosen)
        return;
    m_choice = chosen;
    // accept() goes through done(), which may refuse while the editor will not close; the result
    // then is not Accepted, and the choice is cleared so choice() is set only on acceptance.
    accept();
    if (result() != Accepted)
        m_choice.reset();
}

void CodeChoiceDialog::save()
{
    commitOpenEditor(m_grid);
    guarded(m_messages, QStringLiteral("保存"), [&] {
        // A failed save that names a row (≥ 0) unhides that row and makes it current.
        if (!m_editor.save() && m_editor.failingRow() >= 0) {
            m_grid->view()->setRowHidden(m_editor.failingRow(), false);
            m_grid->view()->setCurrentIndex(m_editor.rows().index(m_editor.failingRow(), 0));
        }
    });
    showRows();
}

void CodeChoiceDialog::rebuildInitials()
{
    commitOpenEditor(m_grid);
    guarded(m_messages, QStringLiteral("生成简拼"), [&] { m_editor.rebuildInitials(); });
}

void CodeChoiceDialog::done(int result)
{
    // Every close, including Esc, "退出[&E]" and accept() from choose, passes here; if mayClose does
    // not complete inside guarded, the dialog stays open.
    bool mayClose = false;
    guarded(m_messages, QStringLiteral("退出"), [&] { mayClose = m_editor.mayClose(); });
    if (mayClose)
        QDialog::done(result);
}

bool CodeChoiceDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Matching on the key's text catches "+" from the main keyboard and the keypad alike.
    if (key->text() == QStringLiteral("+")) {
        choose();
        return true;
    }
    if (watched == m_filterText) {
        // Up and Down in the filter text hand focus to the grid and are consumed, so the cursor in
        // the text does not move.
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            m_grid->view()->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter on an empty filter moves focus to the next widget; on a non-empty filter it
            // chooses the current row.
            if (m_filterText->text().isEmpty())
                focusNextChild();
            else
                choose();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
