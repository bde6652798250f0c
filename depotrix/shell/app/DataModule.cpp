#include "depotrix/shell/app/DataModule.h"

#include "depotrix/shell/catalogue/RegistryCatalogue.h"

#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/session/SettingsReading.h"

#include "common/AccountSetRegistry.h"
#include "common/ProgramFolder.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QSqlQuery>

QStringList systemHostAddresses(const QString &hostName)
{
    QStringList result;
    const QHostInfo info = QHostInfo::fromName(hostName);
    for (const QHostAddress &address : info.addresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            result.append(address.toString());
    return result;
}

DataModule::DataModule(QString programFolder, MessageSink &messages, Launcher &launcher)
    : m_programFolder(std::move(programFolder)), m_messages(messages), m_launcher(launcher),
      m_settings(programPath(m_programFolder, QStringLiteral("Default.ini"))),
      m_printFormats(programPath(m_programFolder, QStringLiteral("PrintFormat.ini")))
{
}

DataModule::~DataModule() = default;

QString DataModule::path(const QString &relative) const
{
    return programPath(m_programFolder, relative);
}

PrintFormatScope DataModule::printFormatScope()
{
    return {main(), m_printFormats, m_programFolder, m_state.currentUserCode, m_state.isAdministrator()};
}

Database &DataModule::registry()
{
    if (!m_registry || !m_registry->isOpen()) {
        m_registry = AccountSetRegistry::open(m_programFolder);
        RegistryCatalogue::install(*m_registry);
    }
    return *m_registry;
}

Database &DataModule::main()
{
    if (!m_main)
        throw DbError(QStringLiteral("还没有连接帐套数据库"));
    return *m_main;
}

void DataModule::setMainConnection(std::unique_ptr<Database> connection)
{
    m_main = std::move(connection);
}

// Loads the account set's settings and this installation's into the login state after a login, a
// restore, the options dialog, a switch of account set and an upgrade. A set without its own settings
// gets the first-login values, never another set's (for example its negative-stock rule). A table that
// cannot be read is not reported: whatever could be read is kept. An account set written by a newer
// program is refused; the caller tells the operator (offerUpdateForNewerAccountSet).
OptionsResult DataModule::loadSystemOptions()
{
    static_cast<InstallationSettings &>(m_state) = readInstallationSettings(m_settings);
    AccountSetSettingsReading reading;
    if (m_main)
        reading = readAccountSetSettings(*m_main);
    else
        reading.failure = QStringLiteral("还没有连接帐套数据库");
    static_cast<AccountSetSettings &>(m_state) = reading.settings;
    // The cost right is decided again unless the set has no system row or was refused.
    if (!reading.writtenByNewerProgram && (reading.hasSystemRow || !reading.failure.isEmpty()))
        m_state.hideCosts = lacksOtherRight(m_state, rightkey::SEE_CB);
    m_refusedByVersion = reading.writtenByNewerProgram;
    return m_refusedByVersion ? OptionsResult::RefusedByVersion : OptionsResult::Loaded;
}

// The account set's own clock (on SQLite files that is this computer's); sets the server date.
QDateTime DataModule::getServerDateTime()
{
    const QDateTime now = main().serverNow();
    m_state.serverDate = now.date();
    return now;
}

// This computer's name and the last address it resolves to ("0.0.0.0" when it does not resolve).
void DataModule::getHostInfo(const HostResolver &resolve)
{
    m_state.hostAddress = QStringLiteral("0.0.0.0");
    m_state.hostName = QHostInfo::localHostName();
    const QStringList addresses = resolve(m_state.hostName);
    if (!addresses.isEmpty())
        m_state.hostAddress = addresses.last();
}

// One row of the system log, stamped with the database's time. Values are cut to the column widths
// (a server refuses longer text and the row would be lost); a failure never reaches the caller.
void DataModule::writeLog(const QString &content)
{
    if (!m_main)
        return;
    try {
        m_main->execMayFail(QStringLiteral("INSERT INTO GG_LOG (BM, MC, LOGIN_TIME, CONTENT, COMPUTER_NAME, "
                                           "COMPUTER_IP) VALUES (?, ?, %1, ?, ?, ?)")
                                .arg(m_main->dialect().nowExpression()),
                            {m_state.currentUserCode.left(4), m_state.currentUserName.left(10), content.left(30),
                             m_state.hostName.left(30), m_state.hostAddress.left(20)});
    } catch (const std::exception &) {
    }
}

// Statements on the account set run without a time limit. On a server that is the session's
// statement_timeout; an SQLite file only waits for locks, up to the busy time-out set when it opened.
void DataModule::applyCommandTimeout()
{
    if (m_main)
        applyCommandTimeout(*m_main);
}

void DataModule::applyCommandTimeout(Database &db)
{
    if (db.engine() == Engine::PostgreSQL)
        db.exec(QStringLiteral("SET statement_timeout = 0"));
}

// Closes the account set. The settings files stay usable: the program still runs and other parts
// (print formats, the updater sections) read them until it ends.
void DataModule::closeDatabase()
{
    m_main.reset();
}
