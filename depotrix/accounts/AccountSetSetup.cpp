/*
 * Carries out the registry dialog's work on one account set: building it on SQLite or PostgreSQL,
 * compacting an SQLite file and running VACUUM (FULL) on a server database. The public operations
 * check the row first, then run database work inside guarded, which turns a thrown error into a
 * message and a false result. Before an existing database is rebuilt or rewritten, checkAccountSet
 * requires catalogue tables in it and confirmAdministrator requires its administrator password.
 * create reaches build through createSqlite or createPostgres. An SQLite set is built in a ".new"
 * file that replaces the old one only when complete. A PostgreSQL set stays marked unfinished
 * until its build succeeds.
 */
#include "depotrix/accounts/AccountSetSetup.h"

#include "common/IniFile.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/login/CredentialCheck.h"

#include "depotrix/shell/app/AccountSetConnection.h"
#include "depotrix/shell/catalogue/AccountSetBuilder.h"
#include "depotrix/shell/catalogue/GoodsTextIndex.h"
#include "depotrix/shell/catalogue/InitialData.h"
#include "depotrix/shell/catalogue/RegistryCatalogue.h"
#include "depotrix/shell/catalogue/TableCatalogue.h"
#include "depotrix/shell/printing/DefaultTemplates.h"

#include "common/PostgresAdmin.h"
#include "common/ProgramFolder.h"
#include "common/ServerDatabaseName.h"

#include "common/FileReplacement.h"
#include "common/Guarded.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Title used in the success message of both create paths; demo picks the demonstration wording.
QString createCaption(bool demo)
{
    return demo ? QStringLiteral("创建演示数据库") : QStringLiteral("创建正式数据库");
}

// An account set holds tables of the catalogue; a database without any of them is someone else's.
bool hasAccountSetTables(Database &db)
{
    // The tables come from the shipped catalogue, not the registry's copy, so the test does not
    // depend on what the registry holds.
    const QList<CatalogueTable> tables = TableCatalogue::shipped().tablesInUse();
    // One table is enough; an empty catalogue would make every database count as foreign.
    return std::any_of(tables.cbegin(), tables.cend(),
                       [&db](const CatalogueTable &t) { return db.tableExists(t.name); });
}

} // namespace

// Delegates to ServerDatabaseName so the dialog and createPostgres apply the same rule.
bool isValidDatabaseName(const QString &name)
{
    return ServerDatabaseName::isValid(name);
}

// The registry and the message sink are held by reference and must outlive the setup; sizeColumns
// is passed on to AccountSetBuilder::createTables.
AccountSetSetup::AccountSetSetup(QString programFolder, Database &registry, MessageSink &messages,
                                 PasswordPrompt askPassword, int sizeColumns)
    : m_programFolder(std::move(programFolder)), m_registry(registry), m_messages(messages),
      m_askPassword(std::move(askPassword)), m_sizeColumns(sizeColumns)
{
}

// A warning with the shared notice caption and MsgOk in both button fields.
Message AccountSetSetup::warning(const QString &text) const
{
    return {text, kNoticeCaption, MsgIcon::Warning, MsgOk, MsgOk};
}

AccountSet AccountSetSetup::newUnusedRow(int rowCount, const QDate &today)
{
    // Starts from the plain date names and changes only fileName and serverDatabase until nothing
    // collides.
    AccountSet row = newRow(rowCount, today);
    // The registry is read once; every proposal in the loop is compared with this list.
    const QList<AccountSet> sets = AccountSetRegistry::accountSets(m_registry);
    auto taken = [&](const AccountSet &proposed) {
        // A proposal is taken when its file or kept-aside file exists, when a registered row's
        // file resolves to the same path, or when any row uses the same server database name,
        // ignoring case.
        const QString path = AccountSetConnection::completeDatabasePath(proposed.fileName, m_programFolder);
        // A set a killed restore kept aside still owns its name.
        if (QFileInfo::exists(path) || QFileInfo::exists(keptAsideFileName(path)))
            return true;
        return std::any_of(sets.cbegin(), sets.cend(), [&](const AccountSet &set) {
            // Rows with a blank file name take part only through their server database name.
            return (!set.fileName.trimmed().isEmpty()
                    && AccountSetConnection::completeDatabasePath(set.fileName, m_programFolder) == path)
                   || set.serverDatabase.trimmed().compare(proposed.serverDatabase, Qt::CaseInsensitive) == 0;
        });
    };
    // completeBaseName drops only the last suffix: "MyDB<stamp>.db" gives base "MyDB<stamp>" and
    // suffix "db".
    const QFileInfo file(row.fileName);
    const QString fileBase = file.completeBaseName();
    const QString fileSuffix = file.suffix();
    const QString databaseBase = row.serverDatabase;
    // The loop ends only when a free pair is found. Example: if the plain names are taken, it
    // tries "MyDB<stamp>_2.db" with "MyDB<stamp>_2", then "_3", and so on.
    for (int n = 2; taken(row); ++n) {
        const QString suffix = u'_' + QString::number(n);
        // Each suffix goes onto the original base, so "_3" replaces "_2" instead of giving "_2_3".
        row.fileName = fileBase + suffix + u'.' + fileSuffix;
        row.serverDatabase = databaseBase + suffix;
    }
    return row;
}

AccountSet AccountSetSetup::newRow(int rowCount, const QDate &today)
{
    AccountSet row;
    // XH is one past the row count; for example, 3 rows give XH 4.
    row.xh = rowCount + 1;
    // The creation time is midnight of `today`, so two rows made on the same day carry the same
    // value.
    row.created = QDateTime(today, QTime(0, 0));
    row.timeout = 15;
    row.isDefault = false;
    // Type 0 is SQLite, as create treats every type other than 1. The server fields are filled in
    // advance only so that switching to PostgreSQL starts from a local server.
    row.dbType = 0;
    row.serverName = QStringLiteral("127.0.0.1");
    row.userId = QStringLiteral("sa");
    const QString stamp = today.toString(QStringLiteral("yyyyMMdd"));
    row.fileName = QStringLiteral("MyDB") + stamp + QStringLiteral(".db");
    row.serverDatabase = QStringLiteral("MyDB") + stamp;
    return row;
}

std::optional<QString> AccountSetSetup::sqliteFile(const AccountSet &row, bool mustExist)
{
    // A blank name stops the check before any path is built, so completeDatabasePath never sees
    // it.
    if (row.fileName.trimmed().isEmpty()) {
        m_messages.show(warning(QStringLiteral("[数据库]没有填写！")));
        return std::nullopt;
    }
    const QString path = AccountSetConnection::completeDatabasePath(row.fileName, m_programFolder);
    // A set that a killed restore kept aside comes back before anything looks whether it is there.
    if (!guarded(
            m_messages, QStringLiteral("打开数据库"), [&] { recoverInterruptedReplace(path); }, kNoticeCaption))
        return std::nullopt;
    // Without mustExist, a missing file still returns its path; the demo set uses this to decide
    // whether it must be built.
    if (mustExist && !QFileInfo::exists(path)) {
        m_messages.show(warning(QStringLiteral("数据库") + path + QStringLiteral("不存在！")));
        return std::nullopt;
    }
    return path;
}

bool AccountSetSetup::checkServerFields(const AccountSet &row)
{
    // The checks run from database to server, and each one overwrites `missing`. With a blank
    // database name and a blank server name, the message reads "[服务器]没有填写！".
    QString missing;
    if (row.serverDatabase.trimmed().isEmpty())
        missing = QStringLiteral("数据库");
    if (row.userId.trimmed().isEmpty())
        missing = QStringLiteral("用户名");
    if (row.serverName.trimmed().isEmpty())
        missing = QStringLiteral("服务器");
    if (missing.isEmpty())
        return true;
    m_messages.show(warning(u'[' + missing + QStringLiteral("]没有填写！")));
    return false;
}

std::unique_ptr<Database> AccountSetSetup::connectServer(const AccountSet &row)
{
    if (!checkServerFields(row))
        return nullptr;
    // Connects with the row's own timeout.
    ConnectionSpec spec = AccountSetConnection::serverSpec(row, row.serverName, row.effectiveTimeout());
    // The account-set database may not exist yet, so the connection goes to the server's
    // "postgres" database.
    spec.database = QStringLiteral("postgres");
    std::unique_ptr<Database> server;
    const QString connecting = QStringLiteral("数据库连接");
    if (!guarded(
            m_messages, connecting,
            [&] {
                // The busy indicator is shown only while the connection opens.
                BusyScope busy(m_messages);
                server = Database::open(spec);
            },
            kNoticeCaption))
        return nullptr;
    // Creating and dropping databases needs a login with that capability, not a particular name;
    // the role that owns the new database is made by the same login.
    bool allowed = false;
    if (!guarded(
            m_messages, connecting,
            [&] {
                // The login is accepted as a superuser, or when it may create both databases and
                // roles.
                allowed = server
                              ->scalar(
                                  QStringLiteral("SELECT rolsuper OR (rolcreatedb AND rolcreaterole) FROM pg_roles "
                                                 "WHERE rolname = current_user"))
                              .toBool();
            },
            kNoticeCaption))
        return nullptr;
    if (!allowed) {
        m_messages.show(warning(QStringLiteral("[用户名]必须是可以创建数据库的用户！")));
        return nullptr;
    }
    return server;
}

QString AccountSetSetup::otherOwners(const AccountSet &row, const QString &path)
{
    // Only SQLite rows take part (type 1 is skipped), and only rows with a non-blank file. The row
    // itself is excluded by a name compare that ignores case.
    QStringList names;
    for (const AccountSet &set : AccountSetRegistry::accountSets(m_registry))
        if (set.dbType != 1 && !set.fileName.trimmed().isEmpty() && set.name.compare(row.name, Qt::CaseInsensitive) != 0
            && AccountSetConnection::completeDatabasePath(set.fileName, m_programFolder) == path)
            names << set.name;
    // Example: rows "甲" and "乙" share one file with row "丙", so for "丙" the result is "甲、乙". With
    // no other owner, the result is empty.
    return names.join(QStringLiteral("、"));
}

bool AccountSetSetup::checkAccountSet(Database &db, const QString &target, const QString &action)
{
    if (hasAccountSetTables(db))
        return true;
    m_messages.show(warning(QStringLiteral("数据库") + target
                            + QStringLiteral("中没有帐套的数据表，不是本系统的帐套，不能") + action
                            + QStringLiteral("！")));
    return false;
}

bool AccountSetSetup::confirmAdministrator(Database &db, const QString &accountSetName)
{
    QString stored;
    // The stored password is read before the prompt, so a failed read never asks the user.
    if (!guarded(
            m_messages, QStringLiteral("读取管理员密码"),
            [&] {
                // A database whose tables were never completed has no settings row yet: the initial password holds.
                if (db.tableExists(tbl::GG_XTBL))
                    stored = db.scalar(QStringLiteral("SELECT AdminPassword FROM GG_XTBL")).toString();
            },
            kNoticeCaption))
        return false;
    // A cancelled prompt returns false without a message.
    const std::optional<QString> typed = m_askPassword(QStringLiteral("请输入帐套[") + accountSetName
                                                       + QStringLiteral("]的管理员密码："));
    if (!typed)
        return false;
    // Default.ini in the program folder gives the default administrator password that
    // administratorPasswordMatches also accepts.
    const IniFile settings(programPath(m_programFolder, QStringLiteral("Default.ini")));
    if (!administratorPasswordMatches(stored, *typed, CredentialCheck::adminDefaultPassword(settings))) {
        m_messages.show(warning(QStringLiteral("管理员密码错误！")));
        return false;
    }
    return true;
}

bool AccountSetSetup::build(Database &db, bool demo)
{
    // The catalogue is installed into the registry and then read back from it, so the tables are
    // built from the registry's copy.
    RegistryCatalogue::install(m_registry);
    const TableCatalogue catalogue = RegistryCatalogue::load(m_registry);
    const QString dataFolder = programPath(m_programFolder, QStringLiteral("ShareDATA"));
    // Any initial data files missing from ShareDATA are installed before inputData reads from that
    // folder.
    InitialData::installMissing(dataFolder);
    // Tables first, then their rows: each takes half of the way.
    struct Half : Progress {
        Progress *whole;
        int half;
        Half(Progress *whole, int half) : whole(whole), half(half) {}
        // Maps one stage's done/total onto a whole of 2·total. Example: with total 40, the rows
        // stage at 10 reports 50 of 80, and the tables stage at 10 reports 10 of 80.
        bool advance(qint64 done, qint64 total) override { return ::advance(whole, half * total + done, 2 * total); }
    };
    Half tables(m_progress, 0);
    Half rows(m_progress, 1);
    // If table creation fails, no rows are loaded.
    if (!AccountSetBuilder::createTables(db, catalogue, m_sizeColumns, m_messages, &tables)
        || !AccountSetBuilder::inputData(db, catalogue, demo, dataFolder, m_messages, &rows))
        return false;
    try {
        storeShippedReportTemplates(db);
    } catch (const DbError &e) {
        // The reports then print as plain tables until a template is chosen.
        return m_messages.confirm(QStringLiteral("导入报表打印格式失败！原因：%1。继续吗？").arg(errorText(e)));
    }
    return true;
}

bool AccountSetSetup::create(const AccountSet &row, bool demo)
{
    // The login list and every connection find an account set by its name.
    if (row.name.trimmed().isEmpty()) {
        m_messages.show(warning(QStringLiteral("[帐套名称]没有填写！")));
        return false;
    }
    // Type 1 is PostgreSQL; every other value, including unknown ones, goes to SQLite.
    return row.dbType == 1 ? createPostgres(row, demo) : createSqlite(row, demo);
}

bool AccountSetSetup::createSqlite(const AccountSet &row, bool demo)
{
    if (row.fileName.trimmed().isEmpty()) {
        m_messages.show(warning(QStringLiteral("[数据库文件]没有填写！")));
        return false;
    }
    const QString path = AccountSetConnection::completeDatabasePath(row.fileName, m_programFolder);
    const bool created = guarded(
        m_messages, QStringLiteral("创建数据库"),
        [&] {
            // A set that a killed restore kept aside comes back first: it is then the set that exists.
            recoverInterruptedReplace(path);
            // An existing file is rebuilt only when it holds account-set tables, the user confirms
            // and the administrator password matches.
            if (QFileInfo::exists(path)) {
                auto existing = Database::open(ConnectionSpec::sqlite(path));
                if (!checkAccountSet(*existing, path, QStringLiteral("重新创建")))
                    return false;
                // The file may be the database of another registered account set (two rows on one file).
                const QString owners = otherOwners(row, path);
                const QString ownedBy = owners.isEmpty()
                                            ? QString()
                                            : QStringLiteral("，是帐套[") + owners + QStringLiteral("]的数据库");
                if (!m_messages.confirm(QStringLiteral("数据库") + path + QStringLiteral("已存在") + ownedBy
                                            + QStringLiteral("，您确信要重新创建吗?"),
                                        kNoticeCaption))
                    return false;
                // The names only label the prompt; the password checked is the one stored in this
                // file.
                if (!confirmAdministrator(*existing, owners.isEmpty() ? row.name : owners))
                    return false;
            }
            // The new account set is built beside the old one and replaces it only when complete.
            const QString building = path + QStringLiteral(".new");
            // A leftover ".new" from an earlier failed build is removed so the build starts from
            // an empty file.
            QFile::remove(building);
            bool built = false;
            {
                auto db = Database::open(ConnectionSpec::sqlite(building));
                // Only the owner may read and write the new file.
                QFile::setPermissions(building, QFile::ReadOwner | QFile::WriteOwner);
                built = build(*db, demo);
            }
            if (!built) {
                // A failed build leaves the existing file as it was and removes only the partial
                // one.
                QFile::remove(building);
                return false;
            }
            replaceFile(building, path);
            return true;
        },
        kNoticeCaption);
    // A declined question or a refused check also gives false here, without the success message.
    if (!created)
        return false;
    m_messages.info(createCaption(demo) + QStringLiteral("成功！"), kNoticeCaption);
    return true;
}

bool AccountSetSetup::createPostgres(const AccountSet &row, bool demo)
{
    if (!checkServerFields(row))
        return false;
    const QString name = row.serverDatabase.trimmed();
    // The name is checked before any connection is made; the trimmed name is the one created or
    // dropped.
    if (!isValidDatabaseName(name)) {
        m_messages.show(
            warning(QStringLiteral("数据库名[") + name
                    + QStringLiteral("]无效！只能使用字母、数字和下划线，且不能以数字开头，最长57个字符。")));
        return false;
    }
    std::unique_ptr<Database> server = connectServer(row);
    if (!server)
        return false;
    // Only the connection spec is kept, and the maintenance connection is released before the user
    // is asked anything.
    const ConnectionSpec serverSpec = server->spec();
    server.reset();
    if (!m_messages.confirm(QStringLiteral("您确信要新建数据库吗?"), kNoticeCaption))
        return false;
    ConnectionSpec target = serverSpec;
    target.database = row.serverDatabaseName();
    const bool created = guarded(
        m_messages, QStringLiteral("创建数据库"),
        [&] {
            // A finished database needs account-set tables, confirmation and the administrator
            // password before it is dropped. An unfinished one is dropped without asking.
            if (PostgresAdmin::databaseExists(serverSpec, name)) {
                {
                    auto existing = Database::open(target);
                    // A set this program began and never finished holds nothing to keep: it is replaced.
                    const bool unfinished = PostgresAdmin::isUnfinished(*existing);
                    if (!unfinished && !checkAccountSet(*existing, name, QStringLiteral("重新创建")))
                        return false;
                    if (!unfinished
                        && (!m_messages.confirm(QStringLiteral("数据库") + name
                                                    + QStringLiteral("已存在，您确信要重新创建吗?"),
                                                kNoticeCaption)
                            || !confirmAdministrator(*existing, row.name)))
                        return false;
                }
                PostgresAdmin::dropDatabase(serverSpec, name);
            }
            BusyScope busy(m_messages);
            // If the database existed, it is dropped and then created again empty.
            PostgresAdmin::createDatabase(serverSpec, name);
            return true;
        },
        kNoticeCaption);
    if (!created)
        return false;
    // If the build fails after CREATE, the database keeps its unfinished mark, so the next create
    // replaces it without asking.
    const bool built = guarded(
        m_messages, QStringLiteral("创建数据库"),
        [&] {
            auto db = Database::open(target);
            // The tables belong to the owner role from the start, not to the login that made them.
            PostgresAdmin::actAsOwner(*db);
            // Nobody opens the set before it is whole: a kill in between leaves it marked, and creating
            // it again replaces it.
            PostgresAdmin::markUnfinished(*db);
            if (!build(*db, demo))
                return false;
            PostgresAdmin::markFinished(*db);
            return true;
        },
        kNoticeCaption);
    if (!built)
        return false;
    m_messages.info(createCaption(demo) + QStringLiteral("成功！"), kNoticeCaption);
    return true;
}

bool AccountSetSetup::compactSqlite(const AccountSet &row)
{
    // The user is asked first; the file is then required to exist, to hold account-set tables and
    // to pass the administrator password.
    if (!m_messages.confirm(QStringLiteral("您确信要压缩修复数据库吗？"), kNoticeCaption))
        return false;
    const std::optional<QString> path = sqliteFile(row, true);
    if (!path)
        return false;
    const bool compacted = guarded(
        m_messages, QStringLiteral("压缩修复数据库"),
        [&] {
            auto db = Database::open(ConnectionSpec::sqlite(*path));
            if (!checkAccountSet(*db, *path, QStringLiteral("压缩修复")) || !confirmAdministrator(*db, row.name))
                return false;
            BusyScope busy(m_messages);
            // VACUUM rewrites the file in place inside SQLite's own transaction: there is never a moment
            // without the database under its name.
            db->exec(QStringLiteral("VACUUM"));
            // After VACUUM, the goods text index is rebuilt as part of the repair.
            GoodsTextIndex::rebuild(*db);
            return true;
        },
        kNoticeCaption);
    if (!compacted)
        return false;
    m_messages.info(QStringLiteral("压缩修复数据库成功！"), kNoticeCaption);
    return true;
}

bool AccountSetSetup::clearServerLog(const AccountSet &row)
{
    // The maintenance connection only checks the login's rights. Its spec, pointed at the account
    // set's database, is reused for the work.
    std::unique_ptr<Database> server = connectServer(row);
    if (!server)
        return false;
    ConnectionSpec target = server->spec();
    server.reset();
    target.database = row.serverDatabaseName();
    // VACUUM (FULL) locks each table it rewrites, so clients must be gone first.
    if (!m_messages.confirm(QStringLiteral("您确信客户端已经全部退出了吗?"), kNoticeCaption))
        return false;
    const bool cleared = guarded(
        m_messages, QStringLiteral("清除数据库日志"),
        [&] {
            auto db = Database::open(target);
            if (!checkAccountSet(*db, target.database, QStringLiteral("清除数据库日志"))
                || !confirmAdministrator(*db, row.name))
                return false;
            BusyScope busy(m_messages);
            db->exec(QStringLiteral("VACUUM (FULL)"));
            return true;
        },
        kNoticeCaption);
    if (!cleared)
        return false;
    m_messages.info(QStringLiteral("清除数据库日志成功！"), kNoticeCaption);
    return true;
}
