#pragma once

#include <QString>

class DataModule;

// The restore dialog's work on the account set logged into: checks the backup file, asks, closes
// the connection, restores and opens the connection again, whatever happened. The account set stays
// as it was unless the whole backup was restored. Messages go through the data module's sink.
class AccountSetRestore {
public:
    explicit AccountSetRestore(DataModule &dm);

    // True when the data now are those of the backup ("数据恢复成功！" was shown).
    bool run(const QString &backupFile);

private:
    DataModule &m_dm;
};
