/*
 * Proposes the code for a new row. It takes the largest saved code of the row's group, lets the
 * grid's last code win when that is larger, and adds one to the digits after the group prefix.
 */
#include "depotrix/shell/lookup/NextCode.h"

#include "depotrix/shell/catalogue/StoredNames.h"

#include "common/Database.h"

namespace {

const QString kTopLevel = QStringLiteral("*");

QString largestCode(Database &db, const QString &table, const QString &group, CodeGrouping grouping)
{
    const SqlDialect &d = db.dialect();
    QString sql = QStringLiteral("SELECT MAX(BM) FROM ") + d.quoteIdentifier(table);
    QVariantList params;
    switch (grouping) {
    case CodeGrouping::None:
        break;
    case CodeGrouping::Category:
        sql += QStringLiteral(" WHERE ") + d.likeExpression(col::LB);
        params << SqlDialect::startsWithPattern(group);
        break;
    case CodeGrouping::Parent:
        sql += QStringLiteral(" WHERE FL = ?");
        params << group;
        break;
    case CodeGrouping::PartnerKind:
        // Only the top level: a sub-category's longer code would otherwise be continued as a
        // top-level one.
        sql += QStringLiteral(" WHERE LX = ? AND FL = ?");
        // The group value is the kind as text, such as "2", and is bound as a number to compare
        // with LX.
        params << group.toInt() << kTopLevel;
        break;
    }
    return db.scalar(sql, params).toString();
}

bool codeExists(Database &db, const QString &table, const QString &code)
{
    return db
        .scalar(QStringLiteral("SELECT 1 FROM ") + db.dialect().quoteIdentifier(table) + QStringLiteral(" WHERE BM = ?")
                    + db.dialect().limitClause(1),
                {code})
        .isValid();
}

} // namespace

QString incrementedDigits(const QString &digits)
{
    if (digits.isEmpty())
        return {};
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return {};
    QString result = digits;
    qsizetype i = result.size() - 1;
    for (; i >= 0; --i) {
        if (result[i] != u'9') {
            result[i] = QChar(result[i].unicode() + 1);
            return result;
        }
        result[i] = u'0';
    }
    // Every digit was 9 and is now 0, so a leading 1 widens the number.
    return u'1' + result;
}

QString nextCode(Database &db, const QString &lastGridCode, const QString &group, const QString &defaultTail,
                 const QString &table, CodeGrouping grouping)
{
    QString largest = largestCode(db, table, group, grouping);
    // Compared like the databases order codes (letter case ignored), so MAX(BM) and this agree.
    if (largest.compare(lastGridCode, Qt::CaseInsensitive) < 0 || lastGridCode.size() > largest.size())
        largest = lastGridCode;
    if (largest.isEmpty())
        return group == kTopLevel ? defaultTail : group + defaultTail;

    QString proposal;
    // Example: group "01" with largest "01009" increments only "009", giving "01010"; partner kind
    // "2" with "201" gives "202".
    if (!group.isEmpty() && group != kTopLevel && largest.startsWith(group, Qt::CaseInsensitive)) {
        const QString tail = incrementedDigits(largest.mid(group.size()));
        if (!tail.isEmpty())
            proposal = group + tail;
    } else {
        proposal = incrementedDigits(largest);
    }
    // A part that is not a number, or a proposal that is already saved, yields no proposal rather
    // than a duplicate.
    if (proposal.isEmpty() || codeExists(db, table, proposal))
        return {};
    return proposal;
}
