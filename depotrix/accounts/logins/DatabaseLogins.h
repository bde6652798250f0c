#pragma once

#include <QString>

class Database;
class MessageSink;

// Database logins of a server account set: PostgreSQL roles that join the set's owner role, so they
// may work on every table of it. Works on a connection to the account set's database by a login
// that may create roles. A login whose name holds "MD5" (any letter case) gets the upper-case digest
// of the typed password as its real one, as the program connects with it. Passwords reach the server
// only as SCRAM verifiers and are never shown or logged.
class DatabaseLogins {
public:
    DatabaseLogins(Database &db, MessageSink &messages);

    // "新建用户": the role, its right to connect and its membership of the owner role, in one
    // transaction. True after "新建用户成功！".
    bool create(const QString &name, const QString &password, const QString &confirmation);
    // "修改密码": the old password must open a connection as the login first. True after
    // "修改密码成功！".
    bool changePassword(const QString &name, const QString &oldPassword, const QString &newPassword,
                        const QString &confirmation);

private:
    bool refuse(const QString &text);
    bool validName(const QString &name);

    Database &m_db;
    MessageSink &m_messages;
};
