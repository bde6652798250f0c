/*
 * Strips every underscore and blank, then parses the hours and minutes.
 */
#include "beaconry/BackupSchedule.h"

QTime backupTimeOfDay(const QString &text)
{
    QString cleaned = text.trimmed();
    cleaned.remove(u'_');
    cleaned.remove(u' ');
    return QTime::fromString(cleaned, QStringLiteral("H:m"));
}
