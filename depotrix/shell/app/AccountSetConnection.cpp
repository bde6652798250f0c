/*
 * Turns a registered account set into an open, prepared database connection, and reports each
 * failure to the user through the data module's message sink. The free helpers in
 * AccountSetConnection supply the pieces: the full SQLite file path, the server login, the
 * progress text, and a test of whether a connection already points at a registry row.
 * connectTo(name) looks the row up and passes it to connectTo(set), which records the set in the
 * login state, closes the main connection and installs what open returns. open builds a
 * ConnectionSpec for either engine and lets openWithProgress connect, then applies the command
 * time-out and the catalogue indexes. Errors thrown while opening are caught in open and shown, so
 * callers only see a null connection or false.
 */
#include "depotrix/shell/app/AccountSetConnection.h"

#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/catalogue/CatalogueDdl.h"
#include "depotrix/shell/catalogue/GoodsTextIndex.h"

#include "common/Credentials.h"
#include "common/FileReplacement.h"
#include "common/ipservice/IpServiceClient.h"
#include "common/ipservice/LegacyAddressService.h"
#include "common/ipservice/ServerAddressResolver.h"
#include "common/PostgresAdmin.h"
#include "common/ProgramFolder.h"

#include "common/MessageSink.h"
#include "common/NoticeCaption.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

namespace {

// Added after a blank line to both file messages in open; it tells the user where to choose the
// database file.
const QString kChooseFileHint = QStringLiteral(
    "请在当前窗口中点击[帐套]按钮，在弹出的[帐套管理]窗口中选中当前帐套，然后点击[浏览]按钮选择。");

// Every connection failure is shown as a warning with the shared notice caption and an OK button.
Message connectionMessage(const QString &text)
{
    return {text, kNoticeCaption, MsgIcon::Warning, MsgOk, MsgOk};
}

} // namespace

namespace AccountSetConnection {

// Worked example: "  shop " is trimmed to "shop" and has no slash, so it goes under data/ of the
// program folder and gets ".db" (data/shop.db). "D:\sets\a" becomes "D:/sets/a.db", and
// "sub/a.sqlite" becomes programFolder/sub/a.sqlite.
QString completeDatabasePath(const QString &dbName1, const QString &programFolder)
{
    QString name = dbName1.trimmed();
    // Backslashes are turned into slashes first, so the slash test and the drive pattern below see
    // one kind of separator.
    name.replace(u'\\', u'/');
    // QDir::isAbsolutePath does not accept "D:/..." on every platform, so a drive-letter prefix is
    // matched here as well, and such a path is kept as it is.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/"));
    QString path;
    if (!name.contains(u'/'))
        path = programPath(programFolder, QStringLiteral("data/") + name);
    else if (QDir::isAbsolutePath(name) || drive.match(name).hasMatch())
        path = name;
    else
        path = QDir(programFolder).filePath(name);
    // Only the file's own name decides: folders such as ~/.local or /opt/app-1.2 carry dots too.
    if (!QFileInfo(path).fileName().contains(u'.'))
        path += QStringLiteral(".db");
    // cleanPath folds "./", "../" and doubled slashes, so equal files give equal strings.
    return QDir::cleanPath(path);
}

QString progressText(int count, int limit)
{
    // A limit below 1 would divide by zero, so it counts as finished.
    if (limit < 1)
        return QStringLiteral("100%");
    // Worked example: count 7, limit 15 gives 7*100/15 = 46, so "46%". A count of 20 is clamped to
    // 15 ("100%"), and -3 is clamped to 0 ("0%").
    const int done = qBound(0, count, limit);
    return QString::number(done * 100 / limit) + u'%';
}

QString serverPassword(const QString &userId, const QString &userPass)
{
    if (userId.contains(QLatin1String("MD5"), Qt::CaseInsensitive))
        return md5HexUpper(userPass, QStringLiteral("N"));
    return userPass;
}

ConnectionSpec serverSpec(const AccountSet &set, const QString &serverName, int timeoutSeconds)
{
    // With no login, no password is passed either, even when one is stored.
    if (set.userId.isEmpty())
        return ConnectionSpec::postgres(serverName, set.serverDatabaseName(), {}, {}, timeoutSeconds);
    return ConnectionSpec::postgres(serverName, set.serverDatabaseName(), set.userId,
                                    serverPassword(set.userId, set.userPass), timeoutSeconds);
}

bool opensDatabaseOf(const Database &connection, const AccountSet &set, const QString &programFolder)
{
    const ConnectionSpec &spec = connection.spec();
    // For a server set only the engine and the database name are compared; the host is not.
    if (set.dbType != 0)
        return spec.engine == Engine::PostgreSQL && spec.database == set.serverDatabaseName();
    if (spec.engine != Engine::SQLite || set.fileName.trimmed().isEmpty())
        return false;
    const QFileInfo open(spec.filePath);
    const QFileInfo row(completeDatabasePath(set.fileName, programFolder));
    // canonicalFilePath is empty for a file that does not exist, so the open file must exist. A
    // registry row whose file is missing then gives an empty path that cannot match.
    return open.exists() && open.canonicalFilePath() == row.canonicalFilePath();
}

} // namespace AccountSetConnection

// The resolver's lookup uses the client by reference; both are locals, and the resolver is
// destroyed before the client.
bool resolveServerAddress(DataModule &dm, QString &serverName)
{
    const IpServiceClient client(IpServiceClient::configuredUrl(dm.settings(), QStringLiteral("Depotrix")));
    const LegacyAddressService legacy = LegacyAddressService::configured(dm.settings());
    const ServerAddressResolver resolver([&client](const QString &account) { return client.serverInternetIP(account); },
                                         dm.messages(), &legacy);
    return resolver.resolve(serverName);
}

AccountSetConnector::AccountSetConnector(DataModule &dm, ProgressDisplay progress)
    : m_dm(dm), m_progress(std::move(progress))
{
}

bool AccountSetConnector::connectTo(const QString &accountSetName)
{
    // An empty name is refused without a message.
    if (accountSetName.isEmpty())
        return false;
    std::optional<AccountSet> set;
    // Opening or reading the registry can throw. That is reported like a connection failure.
    try {
        set = AccountSetRegistry::findByName(m_dm.registry(), accountSetName);
    } catch (const std::exception &e) {
        m_dm.messages().show(connectionMessage(QStringLiteral("数据库连接失败！原因：") + errorText(e)));
        return false;
    }
    if (!set) {
        m_dm.messages().show(connectionMessage(QStringLiteral("帐套[") + accountSetName + QStringLiteral("]不存在！")));
        return false;
    }
    return connectTo(*set);
}

bool AccountSetConnector::connectTo(const AccountSet &set)
{
    if (set.name.isEmpty())
        return false;
    // The login state names the set before the open is tried, so it reflects this set even when
    // the open fails.
    LoginState &state = m_dm.state();
    state.accountSetName = set.name;
    state.engine = set.dbType != 0 ? Engine::PostgreSQL : Engine::SQLite;
    // A blank file name is kept as it stands; open then tells the user that no file is configured.
    if (set.dbType != 0)
        state.databaseName = set.serverDatabaseName();
    else if (set.fileName.trimmed().isEmpty())
        state.databaseName = set.fileName;
    else
        state.databaseName = AccountSetConnection::completeDatabasePath(set.fileName, m_dm.programFolder());
    // The old connection is closed before the new one opens, so a failed open leaves the data
    // module with no main connection.
    m_dm.closeDatabase();
    std::unique_ptr<Database> db = open(set);
    if (!db)
        return false;
    m_dm.setMainConnection(std::move(db));
    return true;
}

std::unique_ptr<Database> AccountSetConnector::open(const AccountSet &set)
{
    if (set.name.isEmpty())
        return nullptr;
    // The same limit feeds the connection time-out and the progress percentage.
    const int limit = set.effectiveTimeout();
    try {
        ConnectionSpec spec;
        if (set.dbType != 0) {
            // The resolver may rewrite the server name, so a copy is passed and the row stays
            // unchanged.
            QString server = set.serverName;
            // True means the user has already been told or the resolution declined, so nothing
            // more is shown.
            if (resolveServerAddress(m_dm, server))
                return nullptr;
            spec = AccountSetConnection::serverSpec(set, server, limit);
        } else {
            if (set.fileName.trimmed().isEmpty()) {
                m_dm.messages().show(
                    connectionMessage(QStringLiteral("当前所选帐套没有配置数据库文件！\r\r") + kChooseFileHint));
                return nullptr;
            }
            const QString path = AccountSetConnection::completeDatabasePath(set.fileName, m_dm.programFolder());
            // A set that a killed restore kept aside comes back before anything looks whether it is there.
            recoverInterruptedReplace(path);
            if (!QFileInfo(path).isFile()) {
                m_dm.messages().show(connectionMessage(QStringLiteral("当前所选帐套配置的数据库文件[")
                                                       + QDir::toNativeSeparators(path)
                                                       + QStringLiteral("]不存在！\r\r") + kChooseFileHint));
                return nullptr;
            }
            spec = ConnectionSpec::sqlite(path);
            spec.timeoutSeconds = limit;
        }
        // Held to the end of the try block, around the open and all the preparation steps below.
        BusyScope busy(m_dm.messages());
        std::unique_ptr<Database> db = openWithProgress(spec, limit);
        // A server database that was left half created is refused before its owner is changed.
        if (spec.engine == Engine::PostgreSQL) {
            if (PostgresAdmin::isUnfinished(*db))
                throw DbError(
                    QStringLiteral("帐套数据库[%1]没有创建完成，请在帐套管理中重新创建。").arg(spec.database));
            PostgresAdmin::moveToOwnerRole(*db);
        }
        DataModule::applyCommandTimeout(*db);
        // The catalogue steps run on every open, so an older set gets indexes it lacks; a failure
        // here still discards the connection.
        CatalogueDdl::addMissingDocumentIndexes(*db);
        GoodsTextIndex::ensure(*db);
        return db;
    } catch (const std::exception &e) {
        // On failure the progress shows 100%, so it does not stay part-way.
        showProgress(AccountSetConnection::progressText(limit, limit));
        m_dm.messages().show(connectionMessage(QStringLiteral("数据库连接失败！原因：") + errorText(e)));
        return nullptr;
    }
}

// A server connection can take up to the time-out to answer, and Qt SQL connections must stay on the
// thread that uses them: a throw-away connection tries the server on a worker thread while the
// progress counts the seconds, then the real connection opens here at once.
std::unique_ptr<Database> AccountSetConnector::openWithProgress(const ConnectionSpec &spec, int limit)
{
    using AccountSetConnection::progressText;
    // Only server connections are probed; an SQLite file opens at once.
    if (spec.engine == Engine::PostgreSQL) {
        QString probeError;
        bool reached = false;
        // The lambda captures locals by reference. That holds because wait() below returns before
        // any of them go out of scope. The probe's own connection is dropped on the worker thread
        // as soon as the open returns.
        std::unique_ptr<QThread> probe(QThread::create([&spec, &probeError, &reached] {
            try {
                Database::open(spec);
                reached = true;
            } catch (const std::exception &e) {
                probeError = errorText(e);
            }
        }));
        QEventLoop loop;
        QObject::connect(probe.get(), &QThread::finished, &loop, &QEventLoop::quit);
        int count = 0;
        QTimer tick;
        tick.setInterval(1000);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            // Capped at the limit, so a server slower than the time-out still shows at most 100%.
            count = qMin(count + 1, limit);
            showProgress(progressText(count, limit));
        });
        // 0% is shown before the probe starts, so the display resets on each attempt.
        showProgress(progressText(0, limit));
        probe->start();
        tick.start();
        // Runs until the probe thread's finished signal quits the loop; timer ticks are handled
        // meanwhile.
        loop.exec();
        // finished is emitted before the thread has fully ended; waiting also makes reached and
        // probeError, which the worker wrote, safe to read here.
        probe->wait();
        // probeError keeps the server's own reason for the exception thrown here.
        if (!reached)
            throw DbError(probeError);
    }
    auto db = Database::open(spec);
    if (spec.engine == Engine::SQLite)
        // SQLite reads the file only when asked; a file that is no database must fail here, not later.
        db->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    // Reached only on success; the failure path in open shows its own 100%.
    showProgress(progressText(limit, limit));
    return db;
}

void AccountSetConnector::showProgress(const QString &text)
{
    // A connector made without a display skips progress.
    if (m_progress)
        m_progress(text);
}
