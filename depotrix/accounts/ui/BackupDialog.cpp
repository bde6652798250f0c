/*
 * Backs up the account set logged into. The dialog loads the saved BackupSettings and shows them
 * as local or remote choices, then hands the typed file name and the choices read back from the
 * widgets to an AccountSetBackup built from the data module. Remote choices stay usable only while
 * that backup object allows them. The settings are written back whenever the dialog closes,
 * accepted or rejected.
 */
#include "depotrix/accounts/ui/BackupDialog.h"

#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/values/EnterAsTab.h"

#include "common/ui/ProgressWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

BackupDialog::BackupDialog(DataModule &dm, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_backup(dm.main(), dm.state(), dm.programFolder(), dm.messages())
{
    setObjectName(QStringLiteral("FormZT_Backup"));
    setWindowTitle(QStringLiteral("数据备份"));
    const BackupSettings saved = BackupSettings::load(dm.settings());
    const QString here = QDir::toNativeSeparators(dm.path(QStringLiteral("backup")));

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // The proposed name is built from the account set name and the server date of the session
    // state; the user may overwrite it.
    m_fileName = new QLineEdit(accountSetBackupName(dm.state().accountSetName, dm.state().serverDate), this);
    m_fileName->setMaxLength(255);
    form->addRow(QStringLiteral("备件文件名称："), m_fileName);
    layout->addLayout(form);
    m_local = new QRadioButton(QStringLiteral("本地备份。备份文件存放在下面指定的文件夹中。"), this);
    m_remote = new QRadioButton(
        QStringLiteral("异地备份。仅适用于服务器帐套，备份文件存放在另一台机器的共享文件夹（已挂载）中。"), this);
    layout->addWidget(m_local);
    layout->addWidget(m_remote);
    auto *remoteForm = new QFormLayout;
    m_serverName = new QLineEdit(saved.serverName, this);
    m_share = new QLineEdit(saved.shareFolder, this);
    remoteForm->addRow(QStringLiteral("服务器名称："), m_serverName);
    remoteForm->addRow(QStringLiteral("共享文件夹："), m_share);
    layout->addLayout(remoteForm);
    auto *folderRow = new QHBoxLayout;
    m_folder = new QLineEdit(saved.localFolder, this);
    // An empty field means the program folder's backup/: it says so without storing that path.
    m_folder->setPlaceholderText(here);
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    auto *folderForm = new QFormLayout;
    folderForm->addRow(QStringLiteral("备份文件存放位置："), folderRow);
    layout->addLayout(folderForm);
    m_copyHere = new QCheckBox(QStringLiteral("同时将备份文件复制到本机 ") + here, this);
    layout->addWidget(m_copyHere);

    auto *buttons = new QHBoxLayout;
    auto *run = new QPushButton(QStringLiteral("备份[&B]"), this);
    auto *exit = new QPushButton(QStringLiteral("退出[&E]"), this);
    buttons->addStretch();
    buttons->addWidget(run);
    buttons->addWidget(exit);
    layout->addLayout(buttons);

    const bool remoteAllowed = m_backup.remoteAllowed();
    // Local is checked when it was saved so or when remote backup is not allowed. For example,
    // with saved.local false and remote not allowed, local is still checked, remote is disabled
    // and copyHere is cleared.
    m_local->setChecked(saved.local || !remoteAllowed);
    m_remote->setChecked(!m_local->isChecked());
    m_remote->setEnabled(remoteAllowed);
    m_copyHere->setChecked(remoteAllowed && saved.copyHere);
    enableChoices();
    // Only the local button is watched: the two radio buttons share a parent and are exclusive, so
    // switching either one toggles it.
    connect(m_local, &QRadioButton::toggled, this, &BackupDialog::enableChoices);
    connect(run, &QPushButton::clicked, this, &BackupDialog::backUp);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, [this] {
        // Browsing starts in the program's backup folder when the field is blank, matching the
        // placeholder.
        const QString start = m_folder->text().trimmed().isEmpty() ? m_dm.path(QStringLiteral("backup"))
                                                                   : m_folder->text();
        const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("选择备份文件存放位置"), start);
        if (!chosen.isEmpty())
            m_folder->setText(QDir::toNativeSeparators(chosen));
    });
    enableEnterAsTab(this);
}

void BackupDialog::enableChoices()
{
    // Remote counts only while it is allowed, so a disallowed remote setting leaves just the local
    // folder editable.
    const bool remote = m_remote->isChecked() && m_backup.remoteAllowed();
    m_serverName->setEnabled(remote);
    m_share->setEnabled(remote);
    m_copyHere->setEnabled(remote);
    m_folder->setEnabled(!remote);
}

BackupSettings BackupDialog::settings() const
{
    BackupSettings s;
    s.local = m_local->isChecked();
    s.copyHere = m_copyHere->isChecked();
    s.serverName = m_serverName->text().trimmed();
    s.shareFolder = m_share->text().trimmed();
    s.localFolder = m_folder->text().trimmed();
    return s;
}

bool BackupDialog::backUp()
{
    // The progress window lives only for the run. The file name goes to run as typed, untrimmed,
    // and the result of run is passed on.
    ProgressOnDemand progress(this, windowTitle(), QStringLiteral("正在备份数据..."));
    return m_backup.run(m_fileName->text(), settings(), &progress);
}

void BackupDialog::done(int result)
{
    // Every close, accepted or rejected, stores the current choices so they are offered next time.
    try {
        settings().save(m_dm.settings());
    } catch (const std::exception &) {
        // A read-only settings file keeps the choices for this time only.
    }
    QDialog::done(result);
}
