#pragma once

#include <QString>

class Database;
class IniFile;
struct OperatorRights;

// Changes the current operator's password after checking the old one; the new one is stored as a
// salted hash. Returns the message to show: "密码更改成功！" on success, else why it was refused.
// On success the screen lock takes the new password. The administrator is the one logged in as
// such, whatever an employee's code. Takes a second or two (the password hashes). Throws DbError.
struct PasswordChangeResult {
    bool changed = false;
    QString message;
};
PasswordChangeResult changePassword(Database &db, const IniFile &settings, OperatorRights &state,
                                    const QString &oldPassword, const QString &newPassword, const QString &repeated);
