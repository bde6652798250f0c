#pragma once

#include "depotrix/shell/app/GoodsReportOpener.h"
#include "depotrix/shell/printing/PrintFormats.h"
#include "depotrix/shell/session/LoginState.h"
#include "depotrix/shell/session/SettingsReading.h"

#include "common/Database.h"
#include "common/IniFile.h"
#include "common/Launcher.h"
#include "common/MessageSink.h"
#include "common/ProgramVersion.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The addresses a host name resolves to, in the resolver's order; empty when the lookup fails.
using HostResolver = std::function<QStringList(const QString &hostName)>;
// The system's resolver, IPv4 addresses only (the log column holds a dotted address).
QStringList systemHostAddresses(const QString &hostName);

// What the options loading decided about the account set.
enum class OptionsResult { Loaded, RefusedByVersion };

// Lives as long as the program: the settings files, the registry connection, the connection to the
// current account set, the login state, and the channels to the user (messages) and the desktop
// (launcher). Forms receive it by reference; nothing else holds these.
class DataModule {
public:
    DataModule(QString programFolder, MessageSink &messages, Launcher &launcher);
    ~DataModule();
    DataModule(const DataModule &) = delete;
    DataModule &operator=(const DataModule &) = delete;

    const QString &programFolder() const { return m_programFolder; }
    // A path inside the program folder; either separator may be used.
    QString path(const QString &relative) const;

    IniFile &settings() { return m_settings; }         // Default.ini
    IniFile &printFormats() { return m_printFormats; } // PrintFormat.ini
    // The print formats as the signed-in operator finds them on this computer.
    PrintFormatScope printFormatScope();

    // The registry data/zt.db, created with its tables when missing.
    Database &registry();

    // The current account set; hasMain() is false until a connection is made.
    bool hasMain() const { return m_main != nullptr; }
    Database &main();
    void setMainConnection(std::unique_ptr<Database> connection);

    LoginState &state() { return m_state; }
    const LoginState &state() const { return m_state; }
    MessageSink &messages() { return m_messages; }
    Launcher &launcher() { return m_launcher; }

    // The goods pickers' way to the goods reports, which live above them; set by the program once
    // its report windows are joined, empty before (the pickers' pop-up menu is then disabled).
    const GoodsReportOpener &goodsReportOpener() const { return m_goodsReportOpener; }
    void setGoodsReportOpener(GoodsReportOpener open) { m_goodsReportOpener = std::move(open); }

    // Routines of the data module; each is described where it is defined.
    OptionsResult loadSystemOptions();
    QDateTime getServerDateTime();
    void getHostInfo(const HostResolver &resolve = systemHostAddresses);
    void writeLog(const QString &content);
    void applyCommandTimeout();
    static void applyCommandTimeout(Database &db);
    void closeDatabase();

    // Set when the options loading refused the database (it was written by a newer program).
    bool refusedByVersion() const { return m_refusedByVersion; }
    void clearRefusal() { m_refusedByVersion = false; }

private:
    QString m_programFolder;
    MessageSink &m_messages;
    Launcher &m_launcher;
    GoodsReportOpener m_goodsReportOpener;
    IniFile m_settings;
    IniFile m_printFormats;
    std::unique_ptr<Database> m_registry;
    std::unique_ptr<Database> m_main;
    LoginState m_state;
    bool m_refusedByVersion = false;
};
