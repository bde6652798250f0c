#pragma once

#include "common/SqlDialect.h"
#include "depotrix/shell/session/AccountSetSettings.h"
#include "depotrix/shell/session/InstallationSettings.h"
#include "depotrix/shell/session/OperatorRights.h"

#include <QDate>
#include <QString>

// What every form reads about the current session: the operator and his rights, the account set's
// settings, this installation's settings, and where the session runs. Code that needs only one of the
// parts takes that part.
struct LoginState : OperatorRights, AccountSetSettings, InstallationSettings {
    // Edition
    int softType = 2;
    QString productTitle;
    QString editionLabel;

    // Account set
    QString accountSetName; // GG_ZT.MC
    Engine engine = Engine::SQLite;
    QString databaseName;  // completed file path, or the server database name
    QString accountSetTag; // position in the login list + 1, then the engine's digit

    // This computer
    QString hostName;
    QString hostAddress = QStringLiteral("0.0.0.0");

    QDate serverDate;
};
