/*
 * Edits the registry of account sets as a grid, with a page below it that shows the current row's
 * database settings: a file for rows with DBType other than 1, and server fields for DBType 1.
 * Each change, whether a flag ticked in the grid or a page field finished, is written into the
 * cached rows while m_syncing is set. The dataChanged handler therefore ignores the dialog's own
 * writes, and post then saves the rows to the registry. Moving to another row calls showDatabase,
 * which switches the page and refills its edits. The buttons create, compact or clear, upgrade or
 * maintain logins for the selected set. Closing saves what is still typed.
 */
#include "depotrix/accounts/ui/AccountSetRegistryDialog.h"

#include "common/ui/ProgressWindow.h"

#include "depotrix/accounts/RegistryRows.h"
#include "depotrix/accounts/ui/DatabaseLoginsDialog.h"
#include "depotrix/accounts/ui/PasswordInput.h"
#include "depotrix/accounts/ui/UpgradeDialog.h"

#include "depotrix/shell/app/AccountSetConnection.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "common/NoticeCaption.h"
#include "common/ProgramFolder.h"
#include "common/SqlValues.h"

#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using RegistryRows::kDefaultFlag;
using RegistryRows::kServerFlag;
using RegistryRows::kSqliteFlag;

// Only the machine's non-loopback IPv4 addresses are listed, joined by commas. The result is empty
// when there are none.
QString localAddresses()
{
    QStringList addresses;
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (!a.isLoopback() && a.protocol() == QAbstractSocket::IPv4Protocol)
            addresses << a.toString();
    return addresses.join(QStringLiteral(", "));
}

} // namespace

// The prompt must exist before anything calls setup(), which hands it to AccountSetSetup.
// reload(0) selects the first row and fills the page.
AccountSetRegistryDialog::AccountSetRegistryDialog(DataModule &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("帐套管理(配置)"));
    m_prompt = administratorPasswordInput(this);
    buildUi();
    reload(0);
}

AccountSetRegistryDialog::~AccountSetRegistryDialog() = default;

void AccountSetRegistryDialog::buildUi()
{
    m_rows = new CachedDataSet(this);

    m_grid = new DataGrid(this);
    m_grid->setDataSet(m_rows);
    m_grid->setFrozenColumnCount(2);
    m_grid->setSortsByTitle(false);
    // The grid keeps this selection model for good: reloading the rows resets the model, not the view.
    connect(m_grid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &AccountSetRegistryDialog::showDatabase);

    auto *layout = new QVBoxLayout(this);
    auto *navigator = new QHBoxLayout;
    // Each caption is paired with its action. setCurrentRow ignores rows out of range, so "<" on
    // the first row or ">" on the last does nothing.
    const struct {
        const char *caption;
        std::function<void()> action;
    } moves[] = {
        {"|<", [this] { setCurrentRow(0); }},
        {"<", [this] { setCurrentRow(currentRow() - 1); }},
        {">", [this] { setCurrentRow(currentRow() + 1); }},
        {">|", [this] { setCurrentRow(m_rows->rowCount() - 1); }},
        {"+", [this] { insertRow(); }},
        {"-", [this] { deleteRow(); }},
    };
    for (const auto &move : moves) {
        auto *button = new QPushButton(QString::fromUtf8(move.caption), this);
        button->setAutoDefault(false);
        button->setFixedWidth(32);
        connect(button, &QPushButton::clicked, this, move.action);
        navigator->addWidget(button);
    }
    navigator->addStretch();
    layout->addLayout(navigator);
    layout->addWidget(m_grid, 1);

    m_pageBox = new QGroupBox(this);
    auto *boxLayout = new QVBoxLayout(m_pageBox);
    m_pages = new QStackedWidget(m_pageBox);
    boxLayout->addWidget(m_pages);

    // showDatabase picks the page by index, so the order of addWidget matters: the file page must
    // be index 0 and the server page index 1.
    auto *filePage = new QWidget(m_pages);
    auto *fileForm = new QFormLayout(filePage);
    auto *fileRow = new QHBoxLayout;
    m_fileName = new QLineEdit(filePage);
    auto *browse = new QPushButton(QStringLiteral("浏览..."), filePage);
    browse->setAutoDefault(false);
    fileRow->addWidget(m_fileName, 1);
    fileRow->addWidget(browse);
    fileForm->addRow(QStringLiteral("数据库文件："), fileRow);
    fileForm->addRow(
        new QLabel(QStringLiteral("系统默认的数据库存放位置是 ")
                       + QDir::toNativeSeparators(programPath(m_dm.programFolder(), QStringLiteral("data"))),
                   filePage));
    m_pages->addWidget(filePage);

    auto *serverPage = new QWidget(m_pages);
    auto *serverForm = new QFormLayout(serverPage);
    m_serverDatabase = new QLineEdit(serverPage);
    m_serverName = new QLineEdit(serverPage);
    m_userId = new QLineEdit(serverPage);
    m_userPass = new QLineEdit(serverPage);
    m_userPass->setEchoMode(QLineEdit::Password);
    serverForm->addRow(QStringLiteral("数据库："), m_serverDatabase);
    auto *serverRow = new QHBoxLayout;
    serverRow->addWidget(m_serverName, 1);
    serverRow->addWidget(new QLabel(QStringLiteral("-> 请填服务器名称、IP或Beaconry帐号"), serverPage));
    serverForm->addRow(QStringLiteral("服务器："), serverRow);
    serverForm->addRow(QStringLiteral("用户名："), m_userId);
    serverForm->addRow(QStringLiteral("密码："), m_userPass);
    serverForm->addRow(new QLabel(QStringLiteral("计算机名：") + QHostInfo::localHostName(), serverPage));
    serverForm->addRow(new QLabel(QStringLiteral("本  地IP：") + localAddresses(), serverPage));
    m_pages->addWidget(serverPage);

    auto *buttons = new QHBoxLayout;
    auto *formal = new QPushButton(QStringLiteral("创建正式数据库"), m_pageBox);
    auto *demo = new QPushButton(QStringLiteral("创建演示数据库"), m_pageBox);
    // Its caption is left empty here. showDatabase sets it from the current row's database kind,
    // and runPublicAction reuses it as the failure heading.
    m_public = new QPushButton(m_pageBox);
    auto *upgrade = new QPushButton(QStringLiteral("升级数据库"), m_pageBox);
    auto *logins = new QPushButton(QStringLiteral("登录用户"), m_pageBox);
    for (QPushButton *b : {formal, demo, m_public, upgrade, logins}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    boxLayout->addLayout(buttons);
    layout->addWidget(m_pageBox);

    auto *close = new QPushButton(QStringLiteral("退出[&E]"), this);
    close->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    layout->addLayout(bottom);
    resize(760, 520);

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(formal, &QPushButton::clicked, this, [this] { createDatabase(false); });
    connect(demo, &QPushButton::clicked, this, [this] { createDatabase(true); });
    connect(m_public, &QPushButton::clicked, this, [this] { runPublicAction(); });
    connect(upgrade, &QPushButton::clicked, this, &AccountSetRegistryDialog::upgradeDatabase);
    connect(logins, &QPushButton::clicked, this, &AccountSetRegistryDialog::maintainLogins);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString start = programPath(m_dm.programFolder(), QStringLiteral("data"));
        // A chosen file is posted at once through pageEdited, because setting the text
        // programmatically does not emit editingFinished.
        QFileDialog dialog(this, QStringLiteral("选择数据库"), start, QStringLiteral("SQLite文件 (*.db)"));
        dialog.setDefaultSuffix(QStringLiteral("db"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            m_fileName->setText(QDir::toNativeSeparators(dialog.selectedFiles().front()));
            pageEdited(QStringLiteral("DBName1"), m_fileName->text());
        }
    });
    // Each edit's object name becomes its registry field, and finishing an edit saves that field
    // for the current row.
    for (const PageEdit &e : pageEdits()) {
        e.edit->setObjectName(e.field);
        connect(e.edit, &QLineEdit::editingFinished, this, [this, e] { pageEdited(e.field, e.edit->text()); });
    }
    // Only the top-left cell of the changed range is handled. The handling is deferred, so
    // flagToggled runs after the editor has released the cell.
    connect(m_rows, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &) {
        if (m_syncing)
            return;
        const int row = from.row();
        const int column = from.column();
        // Posted once the editor has let go of the cell.
        QTimer::singleShot(0, this, [this, row, column] { flagToggled(row, column); });
    });
}

// m_syncing hides the reload's own dataChanged signals and is cleared on both paths. The row is
// clamped: keepRow 5 with 3 rows gives 2, and with no rows gives 0, which setCurrentRow then
// ignores. showDatabase runs anyway, so the page still refreshes.
void AccountSetRegistryDialog::reload(int keepRow)
{
    try {
        m_syncing = true;
        RegistryRows::load(m_dm.registry(), *m_rows);
        m_syncing = false;
    } catch (const std::exception &e) {
        m_syncing = false;
        m_dm.messages().failure(QStringLiteral("读取帐套"), errorText(e));
    }
    setCurrentRow(qBound(0, keepRow, qMax(0, m_rows->rowCount() - 1)));
    showDatabase();
}

int AccountSetRegistryDialog::currentRow() const
{
    // With no current index, the first row counts as current when rows exist. The result is -1
    // only when the list is empty.
    const int row = m_grid->view()->currentIndex().row();
    return row >= 0 ? row : (m_rows->rowCount() > 0 ? 0 : -1);
}

void AccountSetRegistryDialog::setCurrentRow(int row)
{
    if (row < 0 || row >= m_rows->rowCount())
        return;
    // The current column stays at or right of the frozen columns, so moving between rows never
    // lands the cursor in them.
    const int column = qMax(m_grid->frozenColumnCount(), m_grid->view()->currentIndex().column());
    m_grid->view()->setCurrentIndex(m_rows->index(row, column));
    showDatabase();
}

AccountSet AccountSetRegistryDialog::rowAt(int row) const
{
    return RegistryRows::rowAt(*m_rows, row);
}

// Save failures are only reported. The edited values stay in the cached rows, and done tries again
// when the dialog closes.
void AccountSetRegistryDialog::post()
{
    try {
        m_rows->apply(m_dm.registry());
    } catch (const std::exception &e) {
        m_dm.messages().failure(QStringLiteral("保存"), errorText(e));
    }
}

void AccountSetRegistryDialog::flagToggled(int row, int column)
{
    // The posted call may run after a reload has shrunk the rows, so the cell is checked again
    // here.
    if (row < 0 || row >= m_rows->rowCount() || column < 0 || column >= m_rows->fieldCount())
        return;
    const QString name = m_rows->field(column).name;
    m_syncing = true;
    bool becameDefault = false;
    if (name == kSqliteFlag || name == kServerFlag) {
        // The two kind flags act as a pair. Server is chosen when the server flag is now "T" or
        // the SQLite flag is now "F". For example, unticking SQLite gives (false)==(false), which
        // is true, so DBType becomes 1 and the flags become "F"/"T".
        const bool server = (name == kServerFlag) == (m_rows->text(row, name) == u"T");
        m_rows->setValue(row, QStringLiteral("DBType"), server ? 1 : 0);
        m_rows->setValue(row, kSqliteFlag, server ? QStringLiteral("F") : QStringLiteral("T"));
        m_rows->setValue(row, kServerFlag, server ? QStringLiteral("T") : QStringLiteral("F"));
    } else if (name == kDefaultFlag) {
        // Only the Default column mirrors this flag (1 or 0). Other columns change nothing here,
        // but post still saves the user's edit.
        becameDefault = m_rows->text(row, kDefaultFlag) == u"T";
        m_rows->setValue(row, QStringLiteral("Default"), becameDefault ? 1 : 0);
    }
    m_syncing = false;
    post();
    // makeOnlyDefault changes other rows in the registry, so the grid is reloaded to show them
    // while keeping this row.
    if (becameDefault) {
        try {
            RegistryRows::makeOnlyDefault(m_dm.registry(), m_rows->text(row, col::MC));
        } catch (const std::exception &e) {
            m_dm.messages().failure(QStringLiteral("保存"), errorText(e));
        }
        reload(row);
    }
    showDatabase();
}

void AccountSetRegistryDialog::pageEdited(const QString &field, const QString &value)
{
    const int row = currentRow();
    // editingFinished also fires when focus leaves an unchanged edit, so an equal value is not
    // posted again.
    if (row < 0 || m_rows->text(row, field) == value)
        return;
    m_syncing = true;
    m_rows->setValue(row, field, value);
    m_syncing = false;
    post();
}

void AccountSetRegistryDialog::insertRow()
{
    AccountSet d;
    try {
        // The row is built from the current row count and today's date. If that fails, nothing is
        // appended.
        d = setup().newUnusedRow(m_rows->rowCount(), QDate::currentDate());
    } catch (const std::exception &e) {
        m_dm.messages().failure(QStringLiteral("读取帐套"), errorText(e));
        return;
    }
    m_syncing = true;
    const int row = m_rows->appendRow();
    m_rows->setValue(row, col::XH, d.xh);
    m_rows->setValue(row, col::RQ, d.created);
    m_rows->setValue(row, QStringLiteral("TimeOut"), d.timeout);
    m_rows->setValue(row, QStringLiteral("Default"), 0);
    m_rows->setValue(row, QStringLiteral("DBType"), d.dbType);
    m_rows->setValue(row, QStringLiteral("ServerName"), d.serverName);
    m_rows->setValue(row, QStringLiteral("UserID"), d.userId);
    m_rows->setValue(row, QStringLiteral("DBName1"), d.fileName);
    m_rows->setValue(row, QStringLiteral("DBName2"), d.serverDatabase);
    m_syncing = false;
    post();
    // The new row is saved first and then reselected after the reload. The cursor is then placed
    // in its column 1.
    reload(row);
    m_grid->view()->setCurrentIndex(m_rows->index(row, 1));
}

void AccountSetRegistryDialog::deleteRow()
{
    const int row = currentRow();
    if (row < 0)
        return;
    try {
        m_rows->deleteRow(row);
        m_rows->apply(m_dm.registry());
        // Renumbering runs after the deletion is saved. Whether it succeeds or fails, reload shows
        // what the registry now holds and selects the row that took the deleted row's place, or
        // the last one.
        RegistryRows::renumber(m_dm.registry());
    } catch (const std::exception &e) {
        m_dm.messages().failure(QStringLiteral("删除"), errorText(e));
    }
    reload(row);
}

void AccountSetRegistryDialog::showDatabase()
{
    const int row = currentRow();
    const AccountSet set = rowAt(row);
    // Only DBType 1 counts as a server. Every other value shows the file page.
    const bool server = set.dbType == 1;
    m_pages->setCurrentIndex(server ? 1 : 0);
    m_pageBox->setTitle(QStringLiteral("请配置[") + set.name + QStringLiteral("]数据库"));
    m_public->setText(server ? QStringLiteral("清除数据库日志") : QStringLiteral("压缩修复数据库"));
    // With no row, the whole box is disabled, and fillPage blanks the edits.
    m_pageBox->setEnabled(row >= 0);
    fillPage();
}

void AccountSetRegistryDialog::fillPage()
{
    const int row = currentRow();
    const bool shown = row >= 0 && row < m_rows->rowCount();
    // Setting the text does not emit editingFinished, so refilling the page never posts.
    for (const PageEdit &e : pageEdits())
        e.edit->setText(shown ? m_rows->text(row, e.field) : QString());
}

QList<AccountSetRegistryDialog::PageEdit> AccountSetRegistryDialog::pageEdits() const
{
    return {{m_fileName, QStringLiteral("DBName1")},
            {m_serverDatabase, QStringLiteral("DBName2")},
            {m_serverName, QStringLiteral("ServerName")},
            {m_userId, QStringLiteral("UserID")},
            {m_userPass, QStringLiteral("UserPass")}};
}

AccountSetSetup AccountSetRegistryDialog::setup()
{
    // A fresh setup is built on every call and reads CM_MAX from the Public settings each time,
    // with 0 when it is absent.
    const int sizeColumns = m_dm.settings().readInteger(QStringLiteral("Public"), QStringLiteral("CM_MAX"), 0);
    return AccountSetSetup(m_dm.programFolder(), m_dm.registry(), m_dm.messages(), m_prompt, sizeColumns);
}

bool AccountSetRegistryDialog::createDatabase(bool demo)
{
    const int row = currentRow();
    if (row < 0)
        return false;
    const AccountSet set = rowAt(row);
    // Building anew replaces the database under the running session's feet (a file renamed over, a
    // server database dropped with its connections).
    if (m_dm.hasMain() && AccountSetConnection::opensDatabaseOf(m_dm.main(), set, m_dm.programFolder())) {
        m_dm.messages().show(
            {QStringLiteral("帐套[") + set.name + QStringLiteral("]的数据库正在使用中，不能重新创建！"), kNoticeCaption,
             MsgIcon::Warning, MsgOk, MsgOk});
        return false;
    }
    try {
        AccountSetSetup builder = setup();
        // The progress window lives only for the create call, and the builder holds a pointer to
        // it. The dialog returns create's own result.
        ProgressWindow progress(this, demo ? QStringLiteral("创建演示数据库") : QStringLiteral("创建正式数据库"),
                                demo ? QStringLiteral("正在创建演示数据库...")
                                     : QStringLiteral("正在创建正式数据库..."));
        builder.setProgress(&progress);
        return builder.create(set, demo);
    } catch (const std::exception &e) {
        m_dm.messages().failure(demo ? QStringLiteral("创建演示数据库") : QStringLiteral("创建正式数据库"),
                                errorText(e));
        return false;
    }
}

bool AccountSetRegistryDialog::runPublicAction()
{
    const int row = currentRow();
    if (row < 0)
        return false;
    const AccountSet set = rowAt(row);
    try {
        AccountSetSetup work = setup();
        // Server sets have their log cleared, and all other sets compact their SQLite file.
        return set.dbType == 1 ? work.clearServerLog(set) : work.compactSqlite(set);
    } catch (const std::exception &e) {
        m_dm.messages().failure(m_public->text(), errorText(e));
        return false;
    }
}

// The upgrade and the login maintenance work on a connection of their own: the dialog may be open
// beside a running session (from the account-set switch), whose connection and login stay.
void AccountSetRegistryDialog::upgradeDatabase()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const AccountSet set = rowAt(row);
    const std::unique_ptr<Database> db = AccountSetConnector(m_dm).open(set);
    // When no connection is returned, the action ends here with nothing shown by this dialog.
    if (!db)
        return;
    // Nobody may have logged in yet: an editable script would be a console over every registered database.
    const bool mayEditScript = setup().confirmAdministrator(*db, set.name);
    // The upgrade dialog opens whether or not the administrator was confirmed. Only script editing
    // depends on it.
    UpgradeDialog(m_dm, *db, &m_dm.registry(), mayEditScript, this).exec();
}

void AccountSetRegistryDialog::maintainLogins()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const AccountSet set = rowAt(row);
    // Logins exist only on the server, so any other kind is turned away before a connection is
    // opened.
    if (set.dbType != 1) {
        m_dm.messages().show(
            {QStringLiteral("只有服务器帐套才有数据库登录用户！"), kNoticeCaption, MsgIcon::Information, MsgOk, MsgOk});
        return;
    }
    const std::unique_ptr<Database> db = AccountSetConnector(m_dm).open(set);
    if (!db)
        return;
    DatabaseLoginsDialog(*db, m_dm.messages(), this).exec();
}

void AccountSetRegistryDialog::done(int result)
{
    // A field still being typed in is kept. What cannot be saved stays in the open dialog, unless the
    // user chooses to leave without it.
    try {
        // The text of each page edit is copied in, because the edit that holds focus may not have
        // emitted editingFinished yet.
        const int row = currentRow();
        if (row >= 0) {
            m_syncing = true;
            for (const PageEdit &e : pageEdits())
                if (m_rows->text(row, e.field) != e.edit->text())
                    m_rows->setValue(row, e.field, e.edit->text());
            m_syncing = false;
        }
        m_rows->apply(m_dm.registry());
    } catch (const std::exception &e) {
        m_syncing = false;
        m_dm.messages().failure(QStringLiteral("保存"), errorText(e));
        // Declining returns without calling QDialog::done, so the dialog stays open with its
        // unsaved rows.
        if (!m_dm.messages().confirm(QStringLiteral("数据还没有保存，您确信要退出吗？")))
            return;
    }
    QDialog::done(result);
}
