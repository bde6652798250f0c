#include "depotrix/documents/posting/PostingTarget.h"

#include <QStringList>

bool isDocumentTarget(const PostingTarget &target)
{
    static const QStringList kinds = {QStringLiteral("QCKCD"), QStringLiteral("DHD"), QStringLiteral("SGD"),
                                      QStringLiteral("RKD"),   QStringLiteral("BHD"), QStringLiteral("CKD"),
                                      QStringLiteral("DBD"),   QStringLiteral("CLD"), QStringLiteral("ASS"),
                                      QStringLiteral("PDD")};
    for (const QString &kind : kinds)
        if (target.headerTable == kind + QStringLiteral("_ZB") && target.lineTable == kind + QStringLiteral("_MX"))
            return true;
    return false;
}
