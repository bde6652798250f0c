#pragma once

#include "beaconry/BackupCommand.h"
#include "beaconry/BackupSchedule.h"

#include "common/AccountSetRegistry.h"
#include "common/FileReplacement.h"
#include "common/IniFile.h"

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <functional>
#include <memory>

// The daily backup of the registry's default server account set. A precise one-minute timer checks
// whether the backup is due; pg_dump then runs as a child process while the window stays usable.
// The day of each backup is kept in Default.ini of the program folder, so a restart does not back
// up twice a day. A failure is shown (status) until a later backup succeeds; a backup time that is
// no time of day, or a default account set that is a file one, is shown while it stays so, and no
// backup runs.
class DailyBackup : public QObject {
    Q_OBJECT
public:
    explicit DailyBackup(QString programFolder, QObject *parent = nullptr);
    ~DailyBackup() override;

    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    void setPgDump(const QString &program) { m_pgDump = program; }
    // [Backup] Auto and Time: the check runs every minute while enabled and the time is valid.
    void configure(bool enabled, const QString &time);

    const QTimer &timer() const { return m_timer; }
    QTime timeOfDay() const { return m_schedule.timeOfDay(); }
    // The check: starts the backup when it is due. True when a backup was started.
    bool check();
    bool isRunning() const { return m_process != nullptr; }
    QString status() const
    {
        return !m_timeProblem.isEmpty() ? m_timeProblem : !m_defaultProblem.isEmpty() ? m_defaultProblem : m_status;
    }
    QString backupFolder() const;

signals:
    void changed();
    void finished(bool succeeded);

private:
    void start(const BackupCommand &command);
    // The finished dump takes the place of the backup, with its checksum beside it.
    static void publish(const BackupCommand &command);
    void fail(const QString &reason);
    // Reads the registry's default account set: the server one to back up, or nothing (a default
    // file account set is refused, shown until the registry or the options change).
    std::optional<AccountSet> defaultServerSet();

    QString m_programFolder;
    IniFile m_settings;
    QString m_pgDump;
    std::function<QDateTime()> m_now = [] { return QDateTime::currentDateTime(); };
    BackupSchedule m_schedule;
    QTimer m_timer;
    QPointer<QProcess> m_process;
    std::unique_ptr<PartialFile> m_partial; // the file the running pg_dump writes
    QString m_status;
    QString m_timeProblem;
    QString m_defaultProblem;
};
