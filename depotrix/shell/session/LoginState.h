#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

// What every form reads about the current session: who is logged in, with which rights, on which
// account set, with which options. Only the login, switch-user, option-loading and rights-editor
// routines write it.
struct LoginState {
    // Edition
    int softType = 2;
    QString productTitle;
    QString editionLabel;

    // Account set
    QString accountSetName;   // GG_ZT.MC
    int databaseType = 0;     // 0 SQLite file, 1 PostgreSQL server
    QString databaseName;     // completed file path, or the server database name
    QString accountSetTag;    // position in the login list + 1, then the database-type digit

    // This computer
    QString hostName;
    QString hostAddress = QStringLiteral("0.0.0.0");

    QDate serverDate;

    // Operator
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

    // Account-set options
    QString companyFullName;
    QString companyShortName;
    QString companyAddress;
    QString companyPhone;
    QString goodsWord = QStringLiteral("货品");
    std::array<QString, 4> attributeLabels;
    bool allowNegativeStock = false;
    int qtyDecimals = 0;
    int priceDecimals = 0;

    // Installation options from Default.ini
    QString inOutPath;  // [Public] InOutPath: folder of imported and exported files
    QString inputMethodName;
    int pictureStorage = 0;
    bool allowBeep = false;

    int stockOutCount = 0;
    int currentHotKeyCommand = 0;

    // The administrator is the login name "admin" in any letter case. The administrator's code
    // "000" tells nothing: an employee may have that code too and stays an employee.
    static bool isAdministratorName(const QString &loginName)
    {
        return loginName.compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0;
    }
    bool isAdministrator() const { return isAdministratorName(currentLoginName); }
};
