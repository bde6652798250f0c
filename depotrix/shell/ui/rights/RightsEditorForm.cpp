/*
 * Edits the rights of one employee or one rights group at a time. The mode radio buttons pick
 * which list fills the left column, and selecting a row loads that holder's rights into four
 * pages: menu tree, document table, warehouse list and other list. The document table and the two
 * lists are views over m_docs, m_warehouses and m_specials, which hold the checked state by row.
 * Widget signals update those models only while m_filling is false, and every programmatic refresh
 * sets m_filling so it is not read back as a user edit. An empty m_currentCode means no holder is
 * shown, and then the pages, save and group box are disabled.
 */
#include "depotrix/shell/ui/rights/RightsEditorForm.h"

#include "depotrix/shell/rights/RightsString.h"
#include "depotrix/shell/session/LoginState.h"
#include "depotrix/shell/ui/rights/ElidedNames.h"
#include "depotrix/shell/ui/rights/RightsCheckTree.h"
#include "depotrix/shell/ui/rights/RightsGroupsDialog.h"

#include "common/Database.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Captions for table columns 1 onward, which follow the document type column.
const char *const kRightCaptions[] = {"查看权", "新增权", "删除权", "导出权", "打印权", "审核权", "反审权"};

Qt::CheckState stateOf(bool on)
{
    return on ? Qt::Checked : Qt::Unchecked;
}

// Runs a button's action, reporting any failure as "<operation>失败！原因：...".
template <typename Action>
void guarded(MessageSink &messages, const QString &operation, Action &&action)
{
    try {
        action();
    } catch (const std::exception &e) {
        messages.failure(operation, errorText(e));
    }
}

} // namespace

RightsEditorForm::RightsEditorForm(Database &db, LoginState &state, MessageSink &messages, const QList<MenuEntry> &menu,
                                   QWidget *parent)
    : QWidget(parent), m_db(db), m_state(state), m_messages(messages)
{
    setObjectName(QStringLiteral("FormSetupQX"));
    setWindowTitle(QStringLiteral("操作权限设置"));
    buildLayout(menu);
    loadLists();
    m_pages->setCurrentIndex(0);
    // setMode fills the holder list and the group box and leaves the pages cleared, so the form
    // opens with nothing selected.
    setMode(RightsHolder::Employee);
}

void RightsEditorForm::buildLayout(const QList<MenuEntry> &menu)
{
    auto *modeBox = new QGroupBox(QStringLiteral("操作类型"));
    m_employeeMode = new QRadioButton(QStringLiteral("设置员工权限"));
    m_groupMode = new QRadioButton(QStringLiteral("设置权限组权限"));
    // The button is ticked before toggled is connected, so this initial state triggers no setMode;
    // the constructor calls it explicitly.
    m_employeeMode->setChecked(true);
    auto *modeLayout = new QVBoxLayout(modeBox);
    modeLayout->addWidget(m_employeeMode);
    modeLayout->addWidget(m_groupMode);
    // Choosing the group button unticks the employee button, which is what switches to group mode;
    // one handler covers both directions.
    connect(m_employeeMode, &QRadioButton::toggled, this,
            [this](bool on) { setMode(on ? RightsHolder::Employee : RightsHolder::Group); });

    m_holders = new QListWidget;
    m_holders->setObjectName(QStringLiteral("holders"));
    m_holders->setSelectionMode(QAbstractItemView::SingleSelection);
    elideListRows(m_holders);
    // The pages follow the selected row only: the list makes its first row current (unselected)
    // whenever it takes the focus, and that must not put an employee or group on the pages.
    connect(m_holders, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_filling)
            return;
        const QList<QListWidgetItem *> selected = m_holders->selectedItems();
        if (selected.isEmpty()) {
            clearPages();
            return;
        }
        const QString code = selected.constFirst()->data(Qt::UserRole).toString();
        // If loadHolderRights throws, m_currentCode and the pages keep the previous holder, and
        // the failure is reported.
        guarded(m_messages, QStringLiteral("读取权限"), [&] { showHolder(code); });
    });

    m_groupLabel = new QLabel(QStringLiteral("当前员工所属权限组："));
    m_groupBox = new ElidingComboBox;
    m_groupBox->setObjectName(QStringLiteral("groupBox"));
    // activated fires only on a user's choice, not when the code sets the index, so refilling the
    // box or showing a holder never joins a group.
    connect(m_groupBox, &QComboBox::activated, this, &RightsEditorForm::onGroupChosen);

    auto *left = new QVBoxLayout;
    left->addWidget(modeBox);
    left->addWidget(m_holders, 1);
    left->addWidget(m_groupLabel);
    left->addWidget(m_groupBox);

    m_menuTree = new RightsCheckTree;
    m_menuTree->setObjectName(QStringLiteral("menuTree"));
    m_menuTree->setEntries(menu);

    m_docTable = new QTableWidget;
    m_docTable->setObjectName(QStringLiteral("docTable"));
    // Column 0 holds the type name. Columns 1 to kRights each hold one check box per right, and
    // the column number is passed to m_docs as that right's digit.
    m_docTable->setColumnCount(1 + DocRightsTable::kRights);
    QStringList titles{QStringLiteral("单据类型")};
    for (const char *caption : kRightCaptions)
        titles << QString::fromUtf8(caption);
    m_docTable->setHorizontalHeaderLabels(titles);
    m_docTable->verticalHeader()->hide();
    connect(m_docTable, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_filling || item->column() == 0)
            return;
        // The row is redrawn from m_docs after set, so the table shows what m_docs holds rather
        // than the raw click.
        m_docs.set(item->row(), item->column(), item->checkState() == Qt::Checked);
        refreshDocRow(item->row());
    });

    m_warehouseList = new QListWidget;
    m_warehouseList->setObjectName(QStringLiteral("warehouseList"));
    m_specialList = new QListWidget;
    m_specialList->setObjectName(QStringLiteral("specialList"));
    // codes is captured by reference to the member, which loadLists later reassigns in place, so
    // the connections stay valid.
    const auto follow = [this](QListWidget *list, CheckedCodes &codes) {
        connect(list, &QListWidget::itemChanged, this, [this, list, &codes](QListWidgetItem *item) {
            // The list row is the index into codes, so the list must hold exactly the entries of
            // codes in the same order, as fill in loadLists builds it.
            if (!m_filling)
                codes.setChecked(list->row(item), item->checkState() == Qt::Checked);
        });
    };
    follow(m_warehouseList, m_warehouses);
    follow(m_specialList, m_specials);

    m_pages = new QTabWidget;
    m_pages->addTab(m_menuTree, QStringLiteral("菜单"));
    m_pages->addTab(m_docTable, QStringLiteral("单据"));
    m_pages->addTab(m_warehouseList, QStringLiteral("仓库"));
    m_pages->addTab(m_specialList, QStringLiteral("其它"));

    auto *checkAll = new QPushButton(QStringLiteral("全选"));
    auto *uncheckAll = new QPushButton(QStringLiteral("全撤"));
    m_saveButton = new QPushButton(QStringLiteral("保存[&S]"));
    m_updateMembersButton = new QPushButton(QStringLiteral("更新当前权限组所属员工权限[&G]"));
    connect(checkAll, &QPushButton::clicked, this, [this] { checkAllOnPage(true); });
    connect(uncheckAll, &QPushButton::clicked, this, [this] { checkAllOnPage(false); });
    connect(m_saveButton, &QPushButton::clicked, this, &RightsEditorForm::save);
    connect(m_updateMembersButton, &QPushButton::clicked, this, &RightsEditorForm::updateGroupMembers);
    auto *groupsButton = new QPushButton(QStringLiteral("权限组"));
    connect(groupsButton, &QPushButton::clicked, this, &RightsEditorForm::editGroups);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {checkAll, uncheckAll, m_saveButton, m_updateMembersButton, groupsButton})
        buttons->addWidget(button);
    buttons->addStretch();

    auto *right = new QVBoxLayout;
    right->addWidget(m_pages, 1);
    right->addLayout(buttons);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    // The left column takes a quarter of the width and the pages take three quarters.
    layout->addLayout(right, 3);
}

void RightsEditorForm::loadLists()
{
    // The guard keeps the check items created here from being read back into the models.
    QScopedValueRollback guard(m_filling, true);
    // The kinds loaded here fix the table's rows: row i of the table is kind i of m_docs.
    m_docs = DocRightsTable(loadDocumentKinds(m_db));
    m_docTable->setRowCount(int(m_docs.kinds().size()));
    for (int row = 0; row < m_docs.kinds().size(); ++row) {
        auto *name = new QTableWidgetItem(m_docs.kinds()[row].name);
        name->setFlags(Qt::ItemIsEnabled);
        m_docTable->setItem(row, 0, name);
        for (int digit = 1; digit <= DocRightsTable::kRights; ++digit) {
            auto *cell = new QTableWidgetItem;
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            m_docTable->setItem(row, digit, cell);
        }
    }

    m_warehouses = CheckedCodes(loadRightsWarehouses(m_db));
    m_specials = CheckedCodes(loadSpecialRights(m_db));
    const auto fill = [](QListWidget *list, const CheckedCodes &codes, bool showCode) {
        list->clear();
        for (const CodeName &entry : codes.entries()) {
            // Warehouses show their code before the name; other rights show the name only.
            auto *item = new QListWidgetItem(showCode ? entry.code + QStringLiteral("  ") + entry.name : entry.name,
                                             list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    };
    fill(m_warehouseList, m_warehouses, true);
    fill(m_specialList, m_specials, false);
}

void RightsEditorForm::setMode(RightsHolder mode)
{
    m_mode = mode;
    {
        QScopedValueRollback guard(m_filling, true);
        (mode == RightsHolder::Employee ? m_employeeMode : m_groupMode)->setChecked(true);
    }
    const bool employees = mode == RightsHolder::Employee;
    m_groupLabel->setVisible(employees);
    m_groupBox->setVisible(employees);
    m_updateMembersButton->setVisible(!employees);
    guarded(m_messages, QStringLiteral("读取权限"), [&] {
        fillHolders();
        fillGroupBox();
    });
    // Switching mode always drops the shown holder, since the new list holds a different kind of
    // holder.
    clearPages();
}

void RightsEditorForm::fillHolders()
{
    QScopedValueRollback guard(m_filling, true);
    m_holders->clear();
    for (const CodeName &holder : loadRightsHolders(m_db, m_mode)) {
        auto *item = new QListWidgetItem(holder.code + u'.' + holder.name, m_holders);
        item->setData(Qt::UserRole, holder.code);
        item->setToolTip(item->text());
    }
    // A current row of -1 leaves no row current, so nothing is shown until the user selects one.
    m_holders->setCurrentRow(-1);
}

void RightsEditorForm::fillGroupBox()
{
    QScopedValueRollback guard(m_filling, true);
    // The shown group is kept across the refill by its code. If that code is gone, index 0
    // ("未分配权限组", with an empty code) is shown instead.
    const QString shown = m_groupBox->currentData().toString();
    m_groupBox->clear();
    m_groupBox->addItem(QStringLiteral("未分配权限组"), QString());
    for (const CodeName &group : loadEnabledGroups(m_db))
        m_groupBox->addItem(group.code + u'.' + group.name, group.code);
    m_groupBox->setCurrentIndex(qMax(0, m_groupBox->findData(shown)));
}

void RightsEditorForm::clearPages()
{
    m_currentCode.clear();
    // An empty HolderRights unticks every page, so the disabled pages never show the previous
    // holder's rights.
    showRights(HolderRights{});
    m_groupBox->setEnabled(false);
    m_pages->setEnabled(false);
    m_saveButton->setEnabled(false);
    m_updateMembersButton->setEnabled(false);
}

bool RightsEditorForm::selectHolder(const QString &code)
{
    for (int row = 0; row < m_holders->count(); ++row) {
        if (m_holders->item(row)->data(Qt::UserRole).toString() == code) {
            m_holders->setCurrentRow(row);
            // In single selection, making the row current also selects it, which runs showHolder.
            // The result tells whether that load succeeded and the holder is now shown.
            return m_currentCode == code;
        }
    }
    return false;
}

void RightsEditorForm::showHolder(const QString &code)
{
    // An empty result clears the pages rather than leaving the previous holder's rights on them.
    const std::optional<HolderRights> rights = loadHolderRights(m_db, m_mode, code);
    if (!rights) {
        clearPages();
        return;
    }
    m_currentCode = code;
    // m_loadedRights keeps the rights as read; save passes them to saveHolderRights alongside the
    // new ones.
    m_loadedRights = *rights;
    showRights(*rights);
    const bool employees = m_mode == RightsHolder::Employee;
    {
        QScopedValueRollback guard(m_filling, true);
        // Group mode, or a group code not in the box (which lists only enabled groups), falls back
        // to index 0.
        const int groupIndex = employees ? m_groupBox->findData(rights->group) : -1;
        m_groupBox->setCurrentIndex(qMax(0, groupIndex));
    }
    m_groupBox->setEnabled(employees);
    m_pages->setEnabled(true);
    m_saveButton->setEnabled(true);
    m_updateMembersButton->setEnabled(!employees);
}

void RightsEditorForm::showRights(const HolderRights &rights)
{
    m_menuTree->load(rights.menu);
    // Each model loads its rights string first. The widgets are then redrawn from the models under
    // m_filling, so the redraw is not read back as edits.
    m_docs.load(rights.doc);
    m_warehouses.load(rights.warehouse);
    m_specials.load(rights.other);
    for (int row = 0; row < m_docs.kinds().size(); ++row)
        refreshDocRow(row);
    refreshCodeList(m_warehouseList, m_warehouses);
    refreshCodeList(m_specialList, m_specials);
}

void RightsEditorForm::refreshDocRow(int row)
{
    QScopedValueRollback guard(m_filling, true);
    for (int digit = 1; digit <= DocRightsTable::kRights; ++digit)
        m_docTable->item(row, digit)->setCheckState(stateOf(m_docs.isSet(row, digit)));
}

void RightsEditorForm::refreshCodeList(QListWidget *list, const CheckedCodes &codes)
{
    QScopedValueRollback guard(m_filling, true);
    for (int row = 0; row < list->count(); ++row)
        list->item(row)->setCheckState(stateOf(codes.isChecked(row)));
}

void RightsEditorForm::checkAllOnPage(bool on)
{
    // Pages are matched by index in the order of addTab in buildLayout, so adding or reordering
    // tabs requires changing these cases.
    switch (m_pages->currentIndex()) {
    case 0:
        // The tree sets its own boxes; the other pages change their model and then redraw the
        // widgets from it.
        m_menuTree->setAllChecked(on);
        break;
    case 1:
        m_docs.setAll(on);
        for (int row = 0; row < m_docs.kinds().size(); ++row)
            refreshDocRow(row);
        break;
    case 2:
        m_warehouses.setAll(on);
        refreshCodeList(m_warehouseList, m_warehouses);
        break;
    case 3:
        m_specials.setAll(on);
        refreshCodeList(m_specialList, m_specials);
        break;
    }
}

HolderRights RightsEditorForm::rightsOnPages() const
{
    HolderRights rights{
        m_menuTree->rightsString(), m_docs.rightsString(), m_warehouses.rightsString(), m_specials.rightsString(), {}};
    // Only an employee carries a group; for a group holder the field stays empty.
    if (m_mode == RightsHolder::Employee)
        rights.group = m_groupBox->currentData().toString();
    return rights;
}

bool RightsEditorForm::refuseUnstorableCodes()
{
    const auto refuse = [this](const QString &what, const QStringList &codes) {
        for (const QString &code : codes) {
            // Codes are checked before any write, and the first unstorable one stops the save with
            // a warning that names it.
            if (!isStorableRightsItem(code)) {
                m_messages.warn(QStringLiteral("%1[%2]含有单引号(')或逗号(,)，不能保存为权限！\r\r请先修改该编码。")
                                    .arg(what, code),
                                kNoticeCaption);
                return true;
            }
        }
        return false;
    };
    // Warehouse codes are checked before special-rights keys; the second check runs only if the
    // first passes.
    return refuse(QStringLiteral("仓库编码"), m_warehouses.checkedCodes())
           || refuse(QStringLiteral("权限关键字"), m_specials.checkedCodes());
}

void RightsEditorForm::save()
{
    // With no holder shown there is nothing to save; the button is also disabled in that state.
    if (m_currentCode.isEmpty() || refuseUnstorableCodes())
        return;
    guarded(m_messages, QStringLiteral("保存"), [&] {
        const HolderRights rights = rightsOnPages();
        saveHolderRights(m_db, m_mode, m_currentCode, rights, m_loadedRights);
        // The new rights become the baseline for the next save only after a successful save; if
        // the save fails, the old baseline stays.
        m_loadedRights = rights;
        m_messages.info(QStringLiteral("保存成功！"));
    });
}

void RightsEditorForm::updateGroupMembers()
{
    if (m_mode != RightsHolder::Group || m_currentCode.isEmpty())
        return;
    // The free function of the same name does the database work; this member only checks the mode
    // and reports the result.
    guarded(m_messages, QStringLiteral("更新"), [&] {
        ::updateGroupMembers(m_db, m_currentCode);
        m_messages.info(QStringLiteral("更新成功！"));
    });
}

void RightsEditorForm::onGroupChosen(int index)
{
    const QString group = m_groupBox->itemData(index).toString();
    // Choosing "未分配权限组" (empty code) does nothing here. Only joining a real group reloads the
    // pages, and the rights joinGroup returns become the new baseline.
    if (m_filling || m_mode != RightsHolder::Employee || m_currentCode.isEmpty() || group.isEmpty())
        return;
    guarded(m_messages, QStringLiteral("设置权限组"), [&] {
        m_loadedRights = joinGroup(m_db, m_currentCode, group);
        showRights(m_loadedRights);
    });
}

void RightsEditorForm::editGroups()
{
    guarded(m_messages, QStringLiteral("权限组"), [&] {
        RightsGroupsDialog dialog(m_db, m_messages, m_state.inOutPath, this);
        dialog.exec();
        // After the dialog closes, the holder list (in group mode) and the group box are rebuilt
        // from the database.
        const QString current = m_currentCode;
        if (m_mode == RightsHolder::Group) {
            fillHolders();
            clearPages();
            // Reselecting reloads the previous group if it is still listed; otherwise the pages
            // stay cleared.
            if (!current.isEmpty())
                selectHolder(current);
        }
        fillGroupBox();
    });
}

void RightsEditorForm::closeEvent(QCloseEvent *event)
{
    // The logged-in operator's rights are read again whether or not anything was saved, and
    // rightsReloaded is emitted even if that read failed.
    guarded(m_messages, QStringLiteral("读取权限"), [&] { reloadLoginRights(m_db, m_state); });
    emit rightsReloaded();
    QWidget::closeEvent(event);
}
