#pragma once

#include "common/SqlDialect.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

// Who is logged in and what he may do. Only the login, switch-user and rights-editor routines write it.
struct OperatorRights {
    QString currentUserCode;   // "000" for the administrator
    QString currentUserName;   // "管理员" for the administrator
    QString currentLoginName;  // as typed, "admin" for the administrator
    // The salted hash the screen lock checks against; the typed password itself is never kept.
    QString currentPasswordHash;
    QString menuRights;        // QX_CD
    QString docRights;         // QX_DJ
    QString warehouseRights;   // QX_CK
    QString otherRights;       // QX_QT
    QString defaultWarehouse;  // BM_YG.MRCK
    bool hideCosts = false;    // lacks the special right "SEE_CB"

    // The administrator is the login name "admin" in any letter case. The administrator's code
    // "000" tells nothing: an employee may have that code too and stays an employee.
    static bool isAdministratorName(const QString &loginName)
    {
        return loginName.compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0;
    }
    bool isAdministrator() const { return isAdministratorName(currentLoginName); }
};

// What the account set keeps for every operator (GG_XTBL, GG_SX, GG_TB_XS); read again after every
// login, restore, switch and options change. A default-made value is what a set without options gets.
struct AccountSetSettings {
    QString companyFullName;   // DWMC
    QString companyShortName;  // DWJC
    QString companyAddress;    // DZ
    QString companyPhone;      // DH
    QString goodsWord = QStringLiteral("货品");  // GOODS_NAME when not empty
    std::array<QString, 4> attributeLabels;      // GG_SX
    bool allowNegativeStock = false;             // ALLOW_FKC
    int qtyDecimals = 0;
    int priceDecimals = 0;
};

// This installation's own options, from Default.ini [Public].
struct InstallationSettings {
    QString inOutPath;  // InOutPath: folder of imported and exported files
    QString inputMethodName;  // SRF
    int pictureStorage = 0;   // FS
    bool allowBeep = false;   // Allow_Beep
};

// What every form reads about the current session: the operator and his rights, the account set's
// settings, this installation's settings, and where the session runs. Code that needs only one of the
// parts takes that part.
struct LoginState : OperatorRights, AccountSetSettings, InstallationSettings {
    // Edition
    int softType = 2;
    QString productTitle;
    QString editionLabel;

    // Account set
    QString accountSetName;   // GG_ZT.MC
    Engine engine = Engine::SQLite;
    QString databaseName;     // completed file path, or the server database name
    QString accountSetTag;    // position in the login list + 1, then the engine's digit

    // This computer
    QString hostName;
    QString hostAddress = QStringLiteral("0.0.0.0");

    QDate serverDate;
};
