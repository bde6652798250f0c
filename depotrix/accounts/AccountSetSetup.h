#pragma once

#include "depotrix/accounts/PasswordPrompt.h"

#include "common/AccountSetRegistry.h"
#include "common/Database.h"
#include "common/MessageSink.h"
#include "common/Progress.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// The work behind the registry dialog "帐套管理(配置)": creating, compacting and clearing the
// database of one registry row. Every operation reports its own failure and returns false then.
// Anything that would destroy or rewrite an existing account set first asks for that account set's
// administrator password: the dialog is open before anyone has logged in. A database without
// account-set tables is never destroyed or rewritten: no password of ours protects it.
class AccountSetSetup {
public:
    AccountSetSetup(QString programFolder, Database &registry, MessageSink &messages, PasswordPrompt askPassword,
                    int sizeColumns = 0);

    // A new registry row: XH after the last row, today's date, the default time-out, file and
    // database names "MyDB" + yyyymmdd.
    static AccountSet newRow(int rowCount, const QDate &today);
    // newRow with a file name and a database name that no registry row uses and no existing file
    // has: "_2", "_3"... follows the date when the plain names are taken. Throws DbError.
    AccountSet newUnusedRow(int rowCount, const QDate &today);

    // The account-set file of an SQLite row; nothing (after a message) when the name is empty or,
    // with mustExist, the file is missing.
    std::optional<QString> sqliteFile(const AccountSet &row, bool mustExist);
    // The server fields of a PostgreSQL row are all filled; the message names the last missing one.
    bool checkServerFields(const AccountSet &row);
    // The maintenance connection of the row's server, for a login that may create databases.
    std::unique_ptr<Database> connectServer(const AccountSet &row);

    // Building follows its tables in `progress` (may be null; a cancel there ends the build).
    void setProgress(Progress *progress) { m_progress = progress; }

    // Builds the account set of the row ("创建正式数据库" / "创建演示数据库" with demo); a row without
    // a name is refused.
    bool create(const AccountSet &row, bool demo);
    bool createSqlite(const AccountSet &row, bool demo);
    bool createPostgres(const AccountSet &row, bool demo);
    // VACUUM of an SQLite account set ("压缩修复数据库").
    bool compactSqlite(const AccountSet &row);
    // VACUUM (FULL) of a PostgreSQL account set ("清除数据库日志").
    bool clearServerLog(const AccountSet &row);

    // True when the user typed the administrator password of the account set on `db`.
    bool confirmAdministrator(Database &db, const QString &accountSetName);

private:
    bool build(Database &db, bool demo);
    // True when `db` holds account-set tables; otherwise tells the user that `action` is refused on
    // `target` (the file or database name), which belongs to something else.
    bool checkAccountSet(Database &db, const QString &target, const QString &action);
    // The registered account sets other than `row` whose database is the file `path`, as "甲、乙".
    QString otherOwners(const AccountSet &row, const QString &path);
    Message warning(const QString &text) const;

    QString m_programFolder;
    Database &m_registry;
    MessageSink &m_messages;
    PasswordPrompt m_askPassword;
    int m_sizeColumns;
    Progress *m_progress = nullptr;
};

// A PostgreSQL database name this program creates (the rule of ServerDatabaseName).
bool isValidDatabaseName(const QString &name);
