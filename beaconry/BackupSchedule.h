#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// The time of day of the daily backup from the [Backup] Time text: "8:00" and "08:00" are the same
// time, and the blanks and underscores a masked edit leaves are ignored. Any other text ("8.00",
// "24:00", nothing) gives an invalid time: it is reported, never replaced by another time.
QTime backupTimeOfDay(const QString &text);

// When the daily backup is due: once the time of day has come and today's backup has not been
// made. A check that misses the minute (a busy window, a sleeping machine) still backs up that day;
// two checks within one minute back up once. Without a valid time it is never due.
class BackupSchedule {
public:
    explicit BackupSchedule(QTime timeOfDay = QTime(23, 0)) : m_time(timeOfDay) {}

    QTime timeOfDay() const { return m_time; }
    void setTimeOfDay(QTime timeOfDay) { m_time = timeOfDay; }
    bool isDue(const QDateTime &now) const
    {
        return m_time.isValid() && now.time() >= m_time && m_lastRun != now.date();
    }
    void markRun(const QDate &day) { m_lastRun = day; }

private:
    QTime m_time;
    QDate m_lastRun;
};
