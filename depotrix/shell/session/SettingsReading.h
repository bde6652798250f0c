#pragma once

#include "depotrix/shell/session/AccountSetSettings.h"
#include "depotrix/shell/session/InstallationSettings.h"

#include <QString>

class Database;
class IniFile;

// What reading an account set's settings found. Whatever was not read keeps its first-login value.
struct AccountSetSettingsReading {
    AccountSetSettings settings;
    bool hasSystemRow = false;          // GG_XTBL holds a row
    bool writtenByNewerProgram = false; // its SoftVersion is newer than this program; nothing more was read
    QString failure;                    // why reading stopped early; empty when every table was read
};

// Reads GG_XTBL, then GG_SX and the decimals of GG_TB_XS, stopping at the first table that cannot be
// read. Never throws for a database error: the reading says what failed.
AccountSetSettingsReading readAccountSetSettings(Database &db);

// Default.ini [Public].
InstallationSettings readInstallationSettings(const IniFile &settings);

// True when `softVersion` (a stamp "VerYY.MMDD") is newer than this program's stamp; a value without
// "Ver" passes.
bool isNewerSoftVersion(const QString &softVersion);
