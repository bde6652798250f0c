#include "BackupSchedule.h"

QTime backupTimeOfDay(const QString &text)
{
    QString cleaned = text.trimmed();
    cleaned.remove(u'_');
    cleaned.remove(u' ');
    const QTime time = QTime::fromString(cleaned, QStringLiteral("H:m"));
    return time.isValid() ? time : QTime(23, 0);
}
