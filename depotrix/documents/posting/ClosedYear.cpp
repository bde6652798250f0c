/*
 * Finds the closing date from audited QCKCD_ZB headers dated on a 1 January, and refuses changes
 * to days before it. refuseClosedDocument reads a header's RQ and hands it to refuseClosedDay.
 * That function locks QCKCD_ZB as writer before asking closingDate, which is carriedOpeningDay on
 * a far-off day.
 */
#include "depotrix/documents/posting/ClosedYear.h"

#include "common/Database.h"
#include "common/SqlValues.h"
#include "common/StoredFlag.h"
#include "common/WriterLock.h"

std::optional<QDate> carriedOpeningDay(Database &db, const QDate &day)
{
    const QVariant latest = db.scalar(
        QStringLiteral("SELECT MAX(RQ) FROM QCKCD_ZB WHERE %1 AND RQ < ? AND %2 LIKE '%-01-01'")
            .arg(flagOnCondition(QStringLiteral("SH")), db.dialect().dayText(QStringLiteral("RQ"))),
        {dateText(day.addDays(1))});
    if (!latest.isValid() || latest.isNull())
        return std::nullopt;
    return toDateTime(latest).date();
}

std::optional<QDate> closingDate(Database &db)
{
    return carriedOpeningDay(db, QDate(9998, 12, 31));
}

void refuseClosedDay(Database &db, const QDate &day)
{
    // Waits only for a carry-forward at work, and keeps the next one out until this commit.
    lockAsWriter(db, {QStringLiteral("QCKCD_ZB")});
    const std::optional<QDate> closing = closingDate(db);
    // No closing date, an invalid day, or a day on or after the closing refuses nothing. The
    // message names the closing year minus one, the year that was carried forward.
    if (!closing || !day.isValid() || day >= *closing)
        return;
    throw DbError(QStringLiteral("%1年已经年终结转，该年的库存不能再改变（日期：%2，期初库存日期：%3）！")
                      .arg(closing->year() - 1)
                      .arg(dateText(day), dateText(*closing)));
}

void refuseClosedDocument(Database &db, const QString &headerTable, const QString &id)
{
    const QVariant day = db.scalar(
        QStringLiteral("SELECT RQ FROM %1 WHERE ID = ?").arg(db.dialect().quoteIdentifier(headerTable)), {id});
    // A missing document or a null RQ refuses nothing.
    if (day.isValid() && !day.isNull())
        refuseClosedDay(db, toDateTime(day).date());
}
