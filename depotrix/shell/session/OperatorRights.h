#pragma once

#include <QString>

// Who is logged in and what he may do. Only the login, switch-user and rights-editor routines write it.
struct OperatorRights {
    QString currentUserCode;  // "000" for the administrator
    QString currentUserName;  // "管理员" for the administrator
    QString currentLoginName; // as typed, "admin" for the administrator
    // The salted hash the screen lock checks against; the typed password itself is never kept.
    QString currentPasswordHash;
    QString menuRights;       // QX_CD
    QString docRights;        // QX_DJ
    QString warehouseRights;  // QX_CK
    QString otherRights;      // QX_QT
    QString defaultWarehouse; // BM_YG.MRCK; a form changes it only through rememberDefaultWarehouse()
    bool hideCosts = false;   // lacks the special right "SEE_CB"

    // The administrator is the login name "admin" in any letter case. The administrator's code
    // "000" tells nothing: an employee may have that code too and stays an employee.
    static bool isAdministratorName(const QString &loginName)
    {
        return loginName.compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0;
    }
    bool isAdministrator() const { return isAdministratorName(currentLoginName); }

    // The one change a form makes: the warehouse the operator's next new documents start in, the
    // one he chose last on a document whose kind remembers it, or the first his rights list.
    void rememberDefaultWarehouse(const QString &code) { defaultWarehouse = code; }
};
