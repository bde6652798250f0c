#include "beaconry/BeaconrySettings.h"

#include "common/Credentials.h"
#include "common/IniFile.h"

#include <QFile>

namespace {
const QString beaconrySection = QStringLiteral("Beaconry");
const QString backupSection = QStringLiteral("Backup");
const QString lastBackupKey = QStringLiteral("LastBackupDate");
} // namespace

int intervalMinutes(const QString &text)
{
    bool ok = false;
    const qlonglong minutes = text.trimmed().toLongLong(&ok);
    if (!ok || minutes < 0)
        return 1;
    return int(qMin<qlonglong>(minutes, BeaconrySettings::maxIntervalMinutes));
}

void restrictToOwner(const QString &path)
{
    if (QFile::exists(path))
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

BeaconrySettings BeaconrySettings::load(const IniFile &ini)
{
    BeaconrySettings s;
    s.account = ini.readString(beaconrySection, QStringLiteral("Account"));
    s.accountName = ini.readString(beaconrySection, QStringLiteral("AccountName"));
    s.password = scramblePassword(ini.readString(beaconrySection, QStringLiteral("PassWord")), 1);
    s.interval = intervalMinutes(ini.readString(beaconrySection, QStringLiteral("Interval")));
    s.backupAuto = ini.readBool(backupSection, QStringLiteral("Auto"), false);
    s.backupTime = ini.readString(backupSection, QStringLiteral("Time"), QStringLiteral("23:00"));
    return s;
}

void BeaconrySettings::saveAccount(IniFile &ini) const
{
    // Restricted before the password goes in; the file keeps its mode on every later rewrite.
    restrictToOwner(ini.path());
    ini.writeString(beaconrySection, QStringLiteral("Account"), account);
    ini.writeString(beaconrySection, QStringLiteral("AccountName"), accountName);
    ini.writeString(beaconrySection, QStringLiteral("PassWord"), scramblePassword(password, 0));
    restrictToOwner(ini.path());
}

void BeaconrySettings::saveOptions(IniFile &ini) const
{
    saveAccount(ini);
    ini.writeInteger(beaconrySection, QStringLiteral("Interval"), interval);
    ini.writeBool(backupSection, QStringLiteral("Auto"), backupAuto);
    ini.writeString(backupSection, QStringLiteral("Time"), backupTime);
}

QDate loadLastBackupDate(const IniFile &ini)
{
    return QDate::fromString(ini.readString(beaconrySection, lastBackupKey).trimmed(), Qt::ISODate);
}

void saveLastBackupDate(IniFile &ini, const QDate &day)
{
    ini.writeString(beaconrySection, lastBackupKey, day.toString(Qt::ISODate));
}
