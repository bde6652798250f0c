/*
 * Shows an upgrade script and runs it against the account set, and against the registry when one
 * is passed. The memo starts with the shipped script and stays hidden until the checkbox shows it.
 * Only when mayEditScript is set can the memo be edited and the open button load a text file into
 * it. start() hands the memo's current text to AccountSetUpgrade::run and reports whether the run
 * returned true.
 */
#include "depotrix/accounts/ui/UpgradeDialog.h"

#include "depotrix/accounts/upgrade/AccountSetUpgrade.h"
#include "depotrix/shell/app/DataModule.h"

#include "common/Guarded.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

UpgradeDialog::UpgradeDialog(DataModule &dm, Database &accountSet, Database *registry, bool mayEditScript,
                             QWidget *parent)
    : QDialog(parent), m_dm(dm), m_accountSet(accountSet), m_registry(registry)
{
    setWindowTitle(QStringLiteral("升级数据库(帐套升级)"));
    m_script = new QPlainTextEdit(UpgradeScript::shipped(), this);
    // The read-only state is set once, at construction, from mayEditScript.
    m_script->setReadOnly(!mayEditScript);
    m_script->setMinimumHeight(235);
    auto *shown = new QCheckBox(QStringLiteral("显示脚本"), this);
    auto *start = new QPushButton(QStringLiteral("开始升级[&S]"), this);
    m_open = new QPushButton(QStringLiteral("打开脚本[&O]"), this);
    m_open->setVisible(mayEditScript);
    auto *quit = new QPushButton(QStringLiteral("退出[&E]"), this);
    for (QPushButton *b : {start, m_open, quit})
        b->setAutoDefault(false);

    connect(shown, &QCheckBox::toggled, this, &UpgradeDialog::showScript);
    connect(start, &QPushButton::clicked, this, &UpgradeDialog::start);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_open, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择升级脚本文件"),
                                                          m_dm.programFolder(), QStringLiteral("文本文件 (*.txt)"));
        if (file.isEmpty())
            return;
        QFile in(file);
        // Refuses files larger than 4 * 1024 * 1024 = 4194304 bytes. The message is chosen by
        // whether the file opened: an opened file can only have failed the size test, and an
        // unopened one reports QFile's own error text.
        if (!in.open(QIODevice::ReadOnly) || in.size() > 4 * 1024 * 1024) {
            m_dm.messages().failure(QStringLiteral("打开脚本"),
                                    in.isOpen() ? QStringLiteral("文件太大") : in.errorString());
            return;
        }
        // The raw bytes go through UpgradeScript::decode before they replace the memo's text.
        m_script->setPlainText(UpgradeScript::decode(in.readAll()));
    });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(shown);
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(m_open);
    buttons->addWidget(quit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_script, 1);
    layout->addLayout(buttons);
    // Called at the end of construction, so the dialog starts with the memo hidden and sized down
    // to the button row alone.
    showScript(false);
}

void UpgradeDialog::showScript(bool shown)
{
    m_script->setVisible(shown);
    // adjustSize resizes the dialog each time the memo is shown or hidden, so it grows and shrinks
    // with it.
    adjustSize();
}

bool UpgradeDialog::start()
{
    bool upgraded = false;
    // upgraded starts false and only becomes true when the body runs to the end and the run
    // returns true.
    guarded(m_dm.messages(), QStringLiteral("升级"), [this, &upgraded] {
        upgraded = AccountSetUpgrade::run(m_script->toPlainText(), m_accountSet, m_registry, m_dm.programFolder(),
                                          m_dm.messages());
    });
    return upgraded;
}
