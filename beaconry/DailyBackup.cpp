#include "beaconry/DailyBackup.h"

#include "beaconry/BeaconrySettings.h"

#include "common/AccountSetRegistry.h"
#include "common/AtomicFile.h"
#include "common/backup/BackupFiles.h"
#include "common/backup/PgTools.h"
#include "common/DbError.h"
#include "common/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

DailyBackup::DailyBackup(QString programFolder, QObject *parent)
    : QObject(parent), m_programFolder(std::move(programFolder)),
      m_settings(programPath(m_programFolder, QStringLiteral("Default.ini"))),
      m_pgDump(PgTools::find(QStringLiteral("pg_dump")))
{
    m_schedule.markRun(loadLastBackupDate(m_settings));
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(60000);
    connect(&m_timer, &QTimer::timeout, this, [this] { check(); });
}

DailyBackup::~DailyBackup()
{
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(3000);
    }
}

void DailyBackup::configure(bool enabled, const QString &time)
{
    const QTime timeOfDay = backupTimeOfDay(time);
    m_schedule.setTimeOfDay(timeOfDay);
    const QString problem = timeOfDay.isValid()
                                ? QString()
                                : QStringLiteral("备份时间[%1]不正确，请在[选项]中重新设置！").arg(time);
    if (enabled && timeOfDay.isValid())
        m_timer.start();
    else
        m_timer.stop();
    if (problem != m_timeProblem) {
        m_timeProblem = problem;
        emit changed();
    }
    // Told when the backup is switched on, not only when its time has come.
    if (enabled)
        defaultServerSet();
    else if (!m_defaultProblem.isEmpty()) {
        m_defaultProblem.clear();
        emit changed();
    }
}

std::optional<AccountSet> DailyBackup::defaultServerSet()
{
    std::optional<AccountSet> set;
    QString problem;
    try {
        const auto registry = AccountSetRegistry::open(m_programFolder);
        set = defaultServerAccountSet(*registry);
        if (!set)
            problem = defaultAccountSetProblem(*registry);
    } catch (const std::exception &) {
        // No readable registry means nothing to back up today, as with no default server account set.
    }
    if (problem != m_defaultProblem) {
        m_defaultProblem = problem;
        emit changed();
    }
    return set;
}

QString DailyBackup::backupFolder() const
{
    return programPath(m_programFolder, QStringLiteral("backup"));
}

bool DailyBackup::check()
{
    const QDateTime now = m_now();
    // A dump can take longer than other computers wait for its partial file's lock.
    if (m_partial)
        m_partial->keepLockFresh();
    if (isRunning() || !m_schedule.isDue(now))
        return false;
    // One attempt a day: a failure is shown and tomorrow's backup tries again.
    m_schedule.markRun(now.date());
    try {
        saveLastBackupDate(m_settings, now.date());
    } catch (const std::exception &) {
        // The day stays marked for this run; only a restart today could back up once more.
    }

    const std::optional<AccountSet> set = defaultServerSet();
    if (!set)
        return false;

    try {
        makePrivateFolder(backupFolder());
        // Backups of earlier runs that were killed half-way.
        removeStalePartials(backupFolder());
        start(BackupCommand::pgDump(*set, m_pgDump, backupFolder(), now));
    } catch (const std::exception &e) {
        fail(errorText(e));
        return false;
    }
    return true;
}

void DailyBackup::start(const BackupCommand &command)
{
    // Private from its first byte, and known as a running backup's while it is written.
    m_partial = std::make_unique<PartialFile>(command.partial);
    auto *process = new QProcess(this);
    m_process = process;
    connect(process, &QProcess::finished, this, [this, process, command](int exitCode, QProcess::ExitStatus status) {
        const QString errors = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
        process->deleteLater();
        m_process = nullptr;
        if (status == QProcess::NormalExit && exitCode == 0) {
            try {
                publish(command);
                m_partial->release();
                m_partial.reset();
                m_status.clear();
                emit changed();
                emit finished(true);
                return;
            } catch (const std::exception &e) {
                fail(errorText(e));
            }
        } else {
            fail(errors.isEmpty() ? QStringLiteral("pg_dump异常结束（退出代码%1）").arg(exitCode) : errors);
        }
        m_partial.reset();
        emit finished(false);
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        const QString reason = QStringLiteral("无法启动pg_dump：") + process->errorString();
        process->deleteLater();
        m_process = nullptr;
        m_partial.reset();
        fail(reason);
        emit finished(false);
    });
    PgToolCommand dump;
    dump.program = command.program;
    dump.arguments = command.arguments;
    dump.environment = command.environment;
    PgTools::start(*process, dump);
}

void DailyBackup::publish(const BackupCommand &command)
{
    // As Depotrix writes its backups: a restore can tell a whole, unchanged file by its checksum. A
    // crash between the steps leaves the new backup without one, never with the checksum of the
    // file it replaced.
    const QByteArray checksum = checksumLine(command.partial, QFileInfo(command.target).fileName());
    QFile::remove(checksumFileName(command.target));
    replaceFile(command.partial, command.target);
    writeFileAtomically(checksumFileName(command.target), checksum, kPrivateFile);
}

void DailyBackup::fail(const QString &reason)
{
    m_status = QStringLiteral("备份失败！原因：") + reason;
    emit changed();
}
