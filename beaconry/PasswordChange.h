#pragma once

#include <QString>

class IniFile;
class IpServiceClient;

struct PasswordChangeRequest {
    bool online = false; // the dialog could fetch the public address when it opened
    QString account;
    QString accountName;
    QString oldPassword;
    QString newPassword;
    QString confirmation;
};

struct PasswordChangeOutcome {
    enum class Field { None, Account, NewPassword };
    bool changed = false;
    QString message; // the warning to show, or the success text
    Field focus = Field::None;
};

// Checks the request in the dialog's order, then asks the service to change the password; on
// success the account, its name and the new password are stored in the settings.
PasswordChangeOutcome changeServicePassword(const IpServiceClient &client, IniFile &settings,
                                            const PasswordChangeRequest &request);
