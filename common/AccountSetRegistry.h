#pragma once

#include "common/Database.h"
#include "common/ServerDatabaseName.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One registered account set (a row of GG_ZT in data/zt.db).
struct AccountSet {
    int xh = 0;             // XH: order in the registry dialog
    QString name;           // MC
    QDateTime created;      // RQ: the login list is ordered by it
    int dbType = 0;         // DBType: 0 SQLite file, 1 PostgreSQL database
    QString fileName;       // DBName1
    QString serverDatabase; // DBName2
    QString serverName;     // ServerName: "host" or "host,port"
    QString userId;         // UserID: empty = the operating-system user's own login
    QString userPass;       // UserPass
    int timeout = 15;       // TimeOut in seconds; below 1 means 15
    bool isDefault = false; // Default
    QString detail;         // Detail

    int effectiveTimeout() const { return timeout < 1 ? 15 : timeout; }
    // DBName2 as the server knows the database.
    QString serverDatabaseName() const { return ServerDatabaseName::onServer(serverDatabase); }
};

// One remembered login of this computer (a row of GG_DL).
struct RememberedLogin {
    QString code;          // BM
    QString name;          // MC
    QString loginName;     // DLMC
    QString scrambledPass; // MM
    bool remember = false; // JZMM "T"
};

// The registry database data/zt.db inside the program folder, shared by Depotrix and Beaconry.
namespace AccountSetRegistry {

QString registryPath(const QString &programFolder);
// Opens the registry, creating the file (mode 0600, in a 0700 data/ folder) and its tables GG_ZT and
// GG_DL when missing. Throws DbError.
std::unique_ptr<Database> open(const QString &programFolder);

// In login-list order (by RQ, then XH).
QList<AccountSet> accountSets(Database &registry);
// The first account set in list order whose name matches without regard to letter case.
std::optional<AccountSet> findByName(Database &registry, const QString &name);
// Appends a row to GG_ZT as given (the caller checks the name and numbers XH).
void addAccountSet(Database &registry, const AccountSet &set);

} // namespace AccountSetRegistry
