#pragma once

#include "depotrix/accounts/PasswordPrompt.h"

#include <QString>

class DataModule;
class Progress;

// The restore dialog's work on the account set logged into: checks the backup file, asks, closes
// the connection, restores and opens the connection again, whatever happened. The account set stays
// as it was unless the whole backup was restored. Messages go through the data module's sink.
//
// A restore brings back every table, the employees, rights and the administrator's password among
// them, so it is the administrator's: anyone else is asked for the administrator's password
// (`askAdministratorPassword`) before the file is read, and refused without it.
class AccountSetRestore {
public:
    explicit AccountSetRestore(DataModule &dm, PasswordPrompt askAdministratorPassword = {});

    // True when the data now are those of the backup ("数据恢复成功！" was shown). The restore tells
    // `progress` (may be null) how far it is; stopped there, the account set stays as it was. A server
    // restore, whose stop may meet the server's commit, then says which set it is.
    bool run(const QString &backupFile, Progress *progress = nullptr);

private:
    bool administratorConfirms();

    DataModule &m_dm;
    PasswordPrompt m_askAdministratorPassword;
};
