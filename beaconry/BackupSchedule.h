#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// The time of day of the daily backup from the [Backup] Time text: "8:00" and "08:00" are the same
// time; a text that is no time of day gives the default 23:00.
QTime backupTimeOfDay(const QString &text);

// When the daily backup is due: once the time of day has come and today's backup has not been
// made. A check that misses the minute (a busy window, a sleeping machine) still backs up that day;
// two checks within one minute back up once.
class BackupSchedule {
public:
    explicit BackupSchedule(QTime timeOfDay = QTime(23, 0)) : m_time(timeOfDay) {}

    QTime timeOfDay() const { return m_time; }
    bool isDue(const QDateTime &now) const { return now.time() >= m_time && m_lastRun != now.date(); }
    void markRun(const QDate &day) { m_lastRun = day; }

private:
    QTime m_time;
    QDate m_lastRun;
};
