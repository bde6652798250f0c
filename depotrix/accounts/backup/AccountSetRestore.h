#pragma once

#include <QString>

class DataModule;
class Progress;

// The restore dialog's work on the account set logged into: checks the backup file, asks, closes
// the connection, restores and opens the connection again, whatever happened. The account set stays
// as it was unless the whole backup was restored. Messages go through the data module's sink.
class AccountSetRestore {
public:
    explicit AccountSetRestore(DataModule &dm);

    // True when the data now are those of the backup ("数据恢复成功！" was shown). The restore tells
    // `progress` (may be null) how far it is; stopped there, the account set stays as it was and nothing
    // more is said.
    bool run(const QString &backupFile, Progress *progress = nullptr);

private:
    DataModule &m_dm;
};
