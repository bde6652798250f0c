#include "depotrix/accounts/backup/AccountSetRestore.h"

#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/GoodsTextIndex.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/login/CredentialCheck.h"

#include "common/backup/BackupFiles.h"
#include "common/backup/DatabaseBackup.h"
#include "common/ServerDatabaseName.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The owner role of the account set, when the login may act as it: the restored tables then belong
// to it as the ones they replace did.
QString restoreRole(Database &db)
{
    const QString owner = ServerDatabaseName::ownerRole(db.spec().database);
    const QVariant member = db.scalar(QStringLiteral("SELECT pg_has_role(current_user, oid, 'MEMBER') FROM pg_roles "
                                                     "WHERE rolname = ?"),
                                      {owner});
    return member.toBool() ? owner : QString();
}

// The tables every account set has: its settings and its copy of the table catalogue. A table
// file of the export, another program's database or an empty one has not all of them.
void requireAccountSet(const QString &file, const QStringList &tables)
{
    for (const char *needed : {tbl::GG_XTBL, tbl::GG_TB_ZB, tbl::GG_TB_MX})
        if (!tables.contains(QLatin1String(needed), Qt::CaseInsensitive))
            throw std::runtime_error(QStringLiteral("文件[%1]不是帐套的备份文件（缺少表%2）")
                                         .arg(QDir::toNativeSeparators(file), QLatin1String(needed))
                                         .toStdString());
}

// Which settings table the server set holds: a restore drops the tables and makes them again, so this
// tells the set before the restore from the restored one.
qint64 settingsTableIdentity(Database &db)
{
    return db.scalar(QStringLiteral("SELECT to_regclass(?)::oid"), {QLatin1String(tbl::GG_XTBL)}).toLongLong();
}

QStringList tablesOf(Database &db)
{
    QStringList tables;
    for (const char *table : {tbl::GG_XTBL, tbl::GG_TB_ZB, tbl::GG_TB_MX})
        if (db.tableExists(QLatin1String(table)))
            tables << QLatin1String(table);
    return tables;
}

} // namespace

AccountSetRestore::AccountSetRestore(DataModule &dm, PasswordPrompt askAdministratorPassword)
    : m_dm(dm), m_askAdministratorPassword(std::move(askAdministratorPassword))
{
}

bool AccountSetRestore::administratorConfirms()
{
    if (m_dm.state().isAdministrator())
        return true;
    MessageSink &messages = m_dm.messages();
    const std::optional<QString> typed = m_askAdministratorPassword ? m_askAdministratorPassword(
                                             QStringLiteral("数据恢复将替换全部数据（包括员工、权限和管理员密码），"
                                                            "请输入管理员密码："))
                                                                    : std::nullopt;
    if (!typed) {
        messages.warn(QStringLiteral("只有管理员才能恢复数据！"));
        return false;
    }
    try {
        if (isAdministratorPassword(m_dm.main(), m_dm.settings(), *typed))
            return true;
        messages.warn(QStringLiteral("管理员密码错误！"));
    } catch (const std::exception &e) {
        messages.failure(QStringLiteral("数据恢复"), errorText(e));
    }
    return false;
}

bool AccountSetRestore::run(const QString &backupFile, Progress *progress)
{
    MessageSink &messages = m_dm.messages();
    const QString file = backupFile.trimmed();
    if (file.isEmpty()) {
        messages.warn(QStringLiteral("请选择备件文件！"));
        return false;
    }
    if (!QFileInfo(file).isFile()) {
        messages.warn(QStringLiteral("备件文件[") + file + QStringLiteral("]不存在！"));
        return false;
    }
    if (!administratorConfirms())
        return false;
    // A damaged file, or one that is no account set, is refused before anything is asked or touched.
    try {
        BusyScope busy(messages);
        requireAccountSet(file, DatabaseBackup::verify(file, m_dm.main().engine()));
    } catch (const std::exception &e) {
        messages.failure(QStringLiteral("数据恢复"), errorText(e));
        return false;
    }
    // Without its checksum nobody can tell a backup changed since it was made (one of an older version,
    // or one copied without it): the user decides.
    if (!QFileInfo::exists(checksumFileName(file))
        && !messages.confirm(QStringLiteral("备件文件[") + file + QStringLiteral("]没有校验文件[")
                             + QFileInfo(checksumFileName(file)).fileName()
                             + QStringLiteral("]，无法确认它在备份之后没有被改动过。") + QStringLiteral("\r\r")
                             + QStringLiteral("您确信要继续恢复吗?")))
        return false;
    const QString database = m_dm.state().databaseName;
    if (!messages.confirm(QStringLiteral("执行恢复后，当前数据库[") + database + QStringLiteral("]的数据将被删除！")
                          + QStringLiteral("\r\r") + QStringLiteral("您确信要恢复吗?")))
        return false;

    BusyScope busy(messages);
    bool finishedDespiteStop = false;
    try {
        Database &db = m_dm.main();
        const ConnectionSpec spec = db.spec();
        const QString role = db.engine() == Engine::PostgreSQL ? restoreRole(db) : QString();
        const qint64 before = db.engine() == Engine::PostgreSQL ? settingsTableIdentity(db) : 0;
        const auto reopen = [&] {
            m_dm.setMainConnection(Database::open(spec));
            m_dm.applyCommandTimeout();
        };
        m_dm.closeDatabase();
        try {
            if (spec.engine == Engine::SQLite) {
                // The replaced file goes only once the restored one opens as an account set.
                DatabaseBackup::restoreSqlite(
                    file, spec.filePath,
                    [&] {
                        reopen();
                        try {
                            requireAccountSet(file, tablesOf(m_dm.main()));
                        } catch (...) {
                            m_dm.closeDatabase();
                            throw;
                        }
                    },
                    progress);
            } else {
                bool stopped = false;
                try {
                    DatabaseBackup::restorePostgres(spec, file, role, progress);
                } catch (const ProgressCancelled &) {
                    stopped = true;
                }
                reopen();
                // A stop that came as the server committed finds the restored set: the user is told which.
                if (stopped && settingsTableIdentity(m_dm.main()) == before) {
                    messages.info(QStringLiteral("数据恢复已停止，帐套仍是恢复前的数据。"));
                    return false;
                }
                finishedDespiteStop = stopped;
            }
        } catch (...) {
            if (!m_dm.hasMain())
                reopen();
            throw;
        }
        // The backup is a compacted copy: its goods rows may carry other row numbers.
        GoodsTextIndex::rebuild(m_dm.main());
    } catch (const ProgressCancelled &) {
        return false;
    } catch (const std::exception &e) {
        messages.failure(QStringLiteral("数据恢复"), errorText(e));
        return false;
    }
    messages.info(finishedDespiteStop ? QStringLiteral("停止时数据恢复已经完成，帐套已是备份文件中的数据。")
                                      : QStringLiteral("数据恢复成功！"));
    return true;
}
