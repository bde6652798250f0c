#pragma once

#include <QDate>
#include <QString>

class IniFile;

// Beaconry's part of Default.ini: [Beaconry] Account, AccountName, PassWord (scrambled, as hex digits
// behind "hex:"; a bare scrambled value of older versions is still read), Interval and
// [Backup] Auto, Time. Depotrix keeps other keys in [Backup]; they are never touched here. The day of
// the last daily backup, [Beaconry] LastBackupDate, belongs to the backup alone (functions below).
struct BeaconrySettings {
    static constexpr int maxIntervalMinutes = 1440;

    QString account;
    QString accountName;
    QString password;
    // Minutes between publishing checks; 0 means only the check at start.
    int interval = 1;
    bool backupAuto = false;
    QString backupTime = QStringLiteral("23:00");

    static BeaconrySettings load(const IniFile &ini);
    // Account, AccountName and PassWord.
    void saveAccount(IniFile &ini) const;
    // Everything the options dialog sets.
    void saveOptions(IniFile &ini) const;
};

// [Beaconry] LastBackupDate ("yyyy-MM-dd"): the day the daily backup last ran, so a restart the
// same day does not back up again. Invalid when missing or unreadable.
QDate loadLastBackupDate(const IniFile &ini);
void saveLastBackupDate(IniFile &ini, const QDate &day);

// Minutes from the Interval text: missing, not a number or negative gives 1, 0 stays 0 (no
// periodic check), anything above a day gives a day.
int intervalMinutes(const QString &text);

// The settings file holds the service password, which the service needs back, so only its owner
// may read it.
void restrictToOwner(const QString &path);
