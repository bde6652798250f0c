/*
 * Looks up partners in BM_WLDW whose code equals the text or whose initials (JP) contain it, using
 * one query with bound values and a LIKE expression built by the database dialect.
 */
#include "depotrix/reports/conditions/PartnerCodeLookup.h"

#include "common/Database.h"

#include <QSqlQuery>

QList<ConditionChoice> partnerChoicesByCodeOrInitials(Database &db, const QString &text)
{
    QList<ConditionChoice> partners;
    // The text is bound twice: as it is for the BM comparison, and as the dialect's contains
    // pattern for the LIKE on JP. BM and MC fill the two fields of each choice in that order.
    QSqlQuery query = db.exec(QStringLiteral("select BM, MC from BM_WLDW where BM = ? or ") +
                                  db.dialect().likeExpression(QStringLiteral("JP")) + QStringLiteral(" order by BM"),
                              {text, SqlDialect::containsPattern(text)});
    while (query.next())
        partners << ConditionChoice{query.value(0).toString(), query.value(1).toString()};
    return partners;
}
