/*
 * Builds the year-end dialog: a year box and four step buttons, each wired to one member. The
 * backup step records the file that a BackupDialog wrote, and that path goes to the carry-forward.
 * Until a backup succeeds in this dialog, the carry-forward therefore sees an empty path.
 * Carry-forward and clearing both take the year as the spin box text.
 */
#include "depotrix/yearend/ui/YearEndDialog.h"

#include "depotrix/accounts/ui/BackupDialog.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/yearend/AccountSetClearing.h"
#include "depotrix/yearend/YearEndCarryForward.h"

#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

YearEndDialog::YearEndDialog(DataModule &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FormZT_JZ"));
    setWindowTitle(QStringLiteral("帐套年终结转"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_year = new QSpinBox(this);
    m_year->setRange(1900, 9998);
    // The default year comes from the server date; the test expects 2014 for a server date of
    // 2015-02-03.
    m_year->setValue(YearEndCarryForward::defaultYear(dm.state().serverDate));
    form->addRow(QStringLiteral("结转数据所属年度："), m_year);
    layout->addLayout(form);
    const struct {
        const char *caption;
        std::function<void()> action;
    } steps[] = {{"第一步：备份帐套", [this] { backUp(); }},
                 {"第二步：帐套结转", [this] { carryForward(); }},
                 {"第三步：清理帐套", [this] { clearYear(); }},
                 {"第四步：退    出", [this] { reject(); }}};
    for (const auto &step : steps) {
        auto *button = new QPushButton(QString::fromUtf8(step.caption), this);
        // The lambdas drop the bool results of carryForward and clearYear.
        connect(button, &QPushButton::clicked, this, step.action);
        layout->addWidget(button);
    }
}

void YearEndDialog::backUp()
{
    BackupDialog dialog(m_dm, this);
    dialog.exec();
    // A cancelled or failed backup keeps any earlier backup path rather than clearing it.
    if (!dialog.writtenFile().isEmpty())
        m_backupFile = dialog.writtenFile();
}

bool YearEndDialog::carryForward()
{
    YearEndCarryForward carry(m_dm.main(), NumberingContext::fromLogin(m_dm.state()), m_dm.state().priceDecimals,
                              m_dm.messages());
    return carry.run(m_year->text(), m_backupFile);
}

bool YearEndDialog::clearYear()
{
    return AccountSetClearing(m_dm.main(), m_dm.state(), m_dm.messages()).clearYear(m_year->text());
}
