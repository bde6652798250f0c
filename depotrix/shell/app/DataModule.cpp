#include "depotrix/shell/app/DataModule.h"

#include "depotrix/shell/catalogue/RegistryCatalogue.h"

#include "depotrix/shell/app/Updater.h"
#include "depotrix/shell/rights/RightsChecks.h"

#include "common/AccountSetRegistry.h"
#include "common/ProgramFolder.h"
#include "common/StoredFlag.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QSqlQuery>

namespace {

void resetAccountSetOptions(LoginState &state)
{
    const LoginState first;
    state.companyFullName = first.companyFullName;
    state.companyShortName = first.companyShortName;
    state.companyAddress = first.companyAddress;
    state.companyPhone = first.companyPhone;
    state.goodsWord = first.goodsWord;
    state.attributeLabels = first.attributeLabels;
    state.allowNegativeStock = first.allowNegativeStock;
    state.qtyDecimals = first.qtyDecimals;
    state.priceDecimals = first.priceDecimals;
}

// XSW of the first display-decimals row whose field list FW names `field` as ",FIELD,".
int decimalsFor(Database &db, const QString &field)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT FW, XSW FROM GG_TB_XS"));
    const QString item = u',' + field + u',';
    while (q.next())
        if (q.value(0).toString().contains(item, Qt::CaseInsensitive))
            return q.value(1).toInt();
    return 0;
}

} // namespace

QStringList systemHostAddresses(const QString &hostName)
{
    QStringList result;
    const QHostInfo info = QHostInfo::fromName(hostName);
    for (const QHostAddress &address : info.addresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            result.append(address.toString());
    return result;
}

bool isNewerSoftVersion(const QString &softVersion)
{
    // Stamps are compared as text, character by character: every stamp so far has the same shape.
    return softVersion.contains(QLatin1String("Ver")) && softVersion > QLatin1String(kSoftVersion);
}

DataModule::DataModule(QString programFolder, MessageSink &messages, Launcher &launcher)
    : m_programFolder(std::move(programFolder)),
      m_messages(messages),
      m_launcher(launcher),
      m_settings(programPath(m_programFolder, QStringLiteral("Default.ini"))),
      m_printFormats(programPath(m_programFolder, QStringLiteral("PrintFormat.ini")))
{
}

DataModule::~DataModule() = default;

QString DataModule::path(const QString &relative) const
{
    return programPath(m_programFolder, relative);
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

// Loads the account set's options into the login state after a login, a restore, the options
// dialog, a switch of account set and an upgrade. The options of the account set are reset first,
// so a set without its own options never inherits another set's (for example its negative-stock
// rule). Database errors are not reported: whatever could be read is kept.
OptionsResult DataModule::loadSystemOptions()
{
    m_state.inputMethodName = m_settings.readString(QStringLiteral("Public"), QStringLiteral("SRF"));
    m_state.inOutPath = m_settings.readString(QStringLiteral("Public"), QStringLiteral("InOutPath"));
    m_state.pictureStorage = m_settings.readInteger(QStringLiteral("Public"), QStringLiteral("FS"), 0);
    m_state.allowBeep = m_settings.readBool(QStringLiteral("Public"), QStringLiteral("Allow_Beep"), false);
    resetAccountSetOptions(m_state);

    bool setHideCosts = true;
    OptionsResult result = OptionsResult::Loaded;
    try {
        QSqlQuery system = main().exec(QStringLiteral("SELECT * FROM GG_XTBL"));
        if (!system.next()) {
            setHideCosts = false;
        } else {
            m_state.companyFullName = system.value(QStringLiteral("DWMC")).toString();
            m_state.companyShortName = system.value(QStringLiteral("DWJC")).toString();
            m_state.companyAddress = system.value(QStringLiteral("DZ")).toString();
            m_state.companyPhone = system.value(QStringLiteral("DH")).toString();
            if (isNewerSoftVersion(system.value(QStringLiteral("SoftVersion")).toString())) {
                result = OptionsResult::RefusedByVersion;
                setHideCosts = false;
                m_messages.show({QStringLiteral("当前软件版本过低！\r为了保证数据的一致性，请您升级到最新版本。"),
                                 QStringLiteral("升级提示"), MsgIcon::Warning, MsgOk, MsgOk});
                m_launcher.startProgram(updaterProgramPath(), {QStringLiteral("--home"), m_programFolder});
            } else {
                m_state.allowNegativeStock = isFlagOn(system.value(QStringLiteral("ALLOW_FKC")));
                const QString goodsWord = system.value(QStringLiteral("GOODS_NAME")).toString();
                if (!goodsWord.isEmpty())
                    m_state.goodsWord = goodsWord;
                system.finish();

                QSqlQuery labels = main().exec(QStringLiteral("SELECT SX01, SX02, SX03, SX04 FROM GG_SX"));
                if (labels.next())
                    for (int i = 0; i < 4; ++i)
                        m_state.attributeLabels[i] = labels.value(i).toString();
                labels.finish();

                m_state.qtyDecimals = decimalsFor(main(), QStringLiteral("SL"));
                m_state.priceDecimals = decimalsFor(main(), QStringLiteral("DJ"));
            }
        }
    } catch (const std::exception &) {
        // Options that could not be read stay at their first-login values.
    }
    if (setHideCosts)
        m_state.hideCosts = lacksOtherRight(m_state, QStringLiteral("SEE_CB"));
    try {
        m_state.stockOutCount = main().scalar(QStringLiteral("SELECT COUNT(*) FROM CKD_ZB")).toInt();
    } catch (const std::exception &) {
        m_state.stockOutCount = 0;
    }
    m_refusedByVersion = result == OptionsResult::RefusedByVersion;
    return result;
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
        m_main->execMayFail(
            QStringLiteral("INSERT INTO GG_LOG (BM, MC, LOGIN_TIME, CONTENT, COMPUTER_NAME, COMPUTER_IP) VALUES (?, ?, %1, ?, ?, ?)")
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
