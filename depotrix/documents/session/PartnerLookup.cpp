/*
 * Looks up business partners in BM_WLDW by an exact code or by partial matches, returning code and
 * name pairs ordered by code. Both functions trim the text first; empty text leaves only the exact
 * match on an empty code.
 */
#include "depotrix/documents/session/PartnerLookup.h"

#include "depotrix/shell/catalogue/StoredNames.h"

#include "common/Database.h"

#include <QSqlQuery>

QList<PartnerRow> findEnabledPartners(Database &db, const QString &text, PartnerMatch match)
{
    const QString typed = text.trimmed();
    // The opening parenthesis groups every OR alternative, so the QY_FLAG = 'T' condition added
    // below applies to all of them.
    QString sql = QStringLiteral("SELECT BM, MC FROM BM_WLDW WHERE (BM = ?");
    QVariantList params{typed};
    if (match == PartnerMatch::CodeInitialsOrPhone && !typed.isEmpty()) {
        const SqlDialect &dialect = db.dialect();
        // Each LIKE expression gets its own contains pattern, so the initials, DH and SJ columns
        // each match the text anywhere inside them.
        for (const char *column : {col::JP, col::DH, col::SJ}) {
            sql += QStringLiteral(" OR ") + dialect.likeExpression(QString::fromLatin1(column));
            params << SqlDialect::containsPattern(typed);
        }
    }
    sql += QStringLiteral(") AND QY_FLAG = 'T' ORDER BY BM");
    QSqlQuery query = db.exec(sql, params);
    QList<PartnerRow> rows;
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toString()});
    return rows;
}

QList<PartnerRow> findPartnersByCodeOrInitials(Database &db, const QString &text)
{
    const QString typed = text.trimmed();
    // Only BM and JP are searched, and no QY_FLAG condition is added, so partners with any flag
    // value can match.
    QString sql = QStringLiteral("SELECT BM, MC FROM BM_WLDW WHERE BM = ?");
    QVariantList params{typed};
    if (!typed.isEmpty()) {
        sql += QStringLiteral(" OR ") + db.dialect().likeExpression(col::JP);
        params << SqlDialect::containsPattern(typed);
    }
    QSqlQuery query = db.exec(sql + QStringLiteral(" ORDER BY BM"), params);
    QList<PartnerRow> rows;
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toString()});
    return rows;
}
