#include "depotrix/accounts/backup/AccountSetRestore.h"

#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/GoodsTextIndex.h"

#include "common/ServerDatabaseName.h"
#include "common/backup/DatabaseBackup.h"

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

} // namespace

AccountSetRestore::AccountSetRestore(DataModule &dm) : m_dm(dm) {}

bool AccountSetRestore::run(const QString &backupFile)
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
    const QString database = m_dm.state().databaseName;
    if (!messages.confirm(QStringLiteral("执行恢复后，当前数据库[") + database + QStringLiteral("]的数据将被删除！")
                          + QStringLiteral("\r\r") + QStringLiteral("您确信要恢复吗?")))
        return false;

    BusyScope busy(messages);
    ConnectionSpec spec;
    try {
        Database &db = m_dm.main();
        spec = db.spec();
        // A damaged or foreign file is refused before the account set is touched.
        DatabaseBackup::verify(file, db.engine());
        const QString role = db.engine() == Engine::PostgreSQL ? restoreRole(db) : QString();
        m_dm.closeDatabase();
        try {
            if (spec.engine == Engine::SQLite)
                DatabaseBackup::restoreSqlite(file, spec.filePath);
            else
                DatabaseBackup::restorePostgres(spec, file, role);
        } catch (...) {
            m_dm.setMainConnection(Database::open(spec));
            m_dm.applyCommandTimeout();
            throw;
        }
        m_dm.setMainConnection(Database::open(spec));
        m_dm.applyCommandTimeout();
        // The backup is a compacted copy: its goods rows may carry other row numbers.
        GoodsTextIndex::rebuild(m_dm.main());
    } catch (const std::exception &e) {
        messages.failure(QStringLiteral("数据恢复"), errorText(e));
        return false;
    }
    messages.info(QStringLiteral("数据恢复成功！"));
    return true;
}
