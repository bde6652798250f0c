#pragma once

#include "depotrix/accounts/backup/BackupSettings.h"

#include <QString>

class Database;
class MessageSink;
class Progress;
struct LoginState;

// The backup dialog's work: checks the choices, writes the backup of the account set logged into,
// and logs it in GG_LOG_BF. An SQLite account set is backed up to a local folder only (its file lies
// on this machine anyway). The dialog's messages go through the sink.
class AccountSetBackup {
public:
    AccountSetBackup(Database &db, const LoginState &state, QString programFolder, MessageSink &messages);

    // Only a server account set may choose the remote folder and the copy to this machine.
    bool remoteAllowed() const;

    // The folder the backup goes to, with a trailing separator; empty after telling the user what is
    // missing.
    QString targetFolder(const BackupSettings &settings) const;

    // Writes `fileName` into the chosen folder and logs it. A backup of the same name (a second one on
    // the same day) is replaced, once the new one is complete, only when the user says so; else the
    // new one gets the time of day in its name, or nothing is written. True on success ("数据备份成功！"
    // was shown); a failure keeps the older file and adds no log row. The copy tells `progress` (may be
    // null) how far it is; stopped there, nothing is written and nothing more is said.
    bool run(const QString &fileName, const BackupSettings &settings, Progress *progress = nullptr);

    // The full path of the file written by the last successful run.
    const QString &writtenFile() const { return m_written; }

private:
    // The file to write when `existing` is there: it, another name, or empty when the user gave up.
    QString replacedOrKeptBoth(const QString &existing);
    void logBackup(const QString &file);

    Database &m_db;
    const LoginState &m_state;
    QString m_programFolder;
    MessageSink &m_messages;
    QString m_written;
};
