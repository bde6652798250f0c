#pragma once

#include "common/AccountSetRegistry.h"
#include "common/Database.h"

#include <QString>

#include <functional>

class DataModule;

// Shows the connection progress ("0%" .. "100%") where the login dialog keeps its message label.
using ProgressDisplay = std::function<void(const QString &text)>;

namespace AccountSetConnection {

// The file of an SQLite account set: a bare name (no "\" or "/") lives in the program folder's
// data/ folder; ".db" is added when the file name itself has no extension. A relative path is taken
// from the program folder. Either separator may be used.
QString completeDatabasePath(const QString &dbName1, const QString &programFolder);

// Share of the connection time-out used so far, in whole percent ("46%"), never above "100%".
QString progressText(int count, int limit);

// The password a server login is opened with: logins whose name contains "MD5" (any letter case)
// use the upper-case MD5 digest of the stored password, all others the stored password itself.
QString serverPassword(const QString &userId, const QString &userPass);

// The connection settings of a server account set: "host" or "host,port", the database under its
// name on the server, login and password (an empty login is the operating-system user's own).
ConnectionSpec serverSpec(const AccountSet &set, const QString &serverName, int timeoutSeconds);

// True when `connection` is open on the database of this registry row: the same file, or on a server a
// database of the same name (the server itself may be named by an IP-service account, so it is not
// compared: a false match only refuses, never destroys).
bool opensDatabaseOf(const Database &connection, const AccountSet &set, const QString &programFolder);

} // namespace AccountSetConnection

// Replaces a server name of the IP-service form by the address the IP service (as Default.ini names
// it, and its older SOAP service where [IPService] LegacyHost and LegacyDomainWords are set) gives,
// and returns true when the connection must not be attempted (the user has been told).
bool resolveServerAddress(DataModule &dm, QString &serverName);

// Connects the data module's main connection to a registered account set and fills the account-set
// part of the login state. Messages go through the data module's MessageSink, the progress to the
// display given.
class AccountSetConnector {
public:
    explicit AccountSetConnector(DataModule &dm, ProgressDisplay progress = {});

    // Connects to exactly this row of the registry (the login list binds each entry to its row, so two
    // sets whose names differ only in letter case each open their own database). Closes the previous
    // connection first. A server account set still owned by the login that created it is handed to
    // its owner role when the connecting login may do that. True when connected; otherwise the user has been told why
    // (or the address resolution declined), and the data module has no main connection.
    bool connectTo(const AccountSet &set);
    // A connection of its own to this row's account set, opened and prepared as connectTo opens the
    // main one; the data module's connection and login state stay as they are, so a running session
    // survives work on another set. Null when the user has been told why (or the address resolution
    // declined).
    std::unique_ptr<Database> open(const AccountSet &set);
    // The first registered set of that name, letter case ignored; false when the name is empty or
    // unknown.
    bool connectTo(const QString &accountSetName);

private:
    std::unique_ptr<Database> openWithProgress(const ConnectionSpec &spec, int limit);
    void showProgress(const QString &text);

    DataModule &m_dm;
    ProgressDisplay m_progress;
};
