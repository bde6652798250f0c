#include "beaconry/BeaconrySettings.h"

#include "common/Credentials.h"
#include "common/IniFile.h"

#include <QFile>
#include <QRegularExpression>

namespace {
const QString beaconrySection = QStringLiteral("Beaconry");
const QString backupSection = QStringLiteral("Backup");
const QString lastBackupKey = QStringLiteral("LastBackupDate");
const QString hexMarker = QStringLiteral("hex:");

// The scrambled password may end in a blank, hold a line break or a character GBK lacks, none of
// which the settings file keeps: it is stored as the hex digits of its UTF-8 bytes behind a marker.
QString storedPassword(const QString &password)
{
    return hexMarker + QString::fromLatin1(scramblePassword(password, 0).toUtf8().toHex());
}

// A value without the marker (or with what is no hex text after it) was written by an older version
// as the scrambled text itself.
QString passwordFromStored(const QString &stored)
{
    static const QRegularExpression hexDigits(QStringLiteral("^(?:[0-9a-fA-F]{2})*$"));
    if (stored.startsWith(hexMarker) && hexDigits.match(QStringView(stored).mid(hexMarker.size())).hasMatch())
        return scramblePassword(QString::fromUtf8(QByteArray::fromHex(stored.mid(hexMarker.size()).toLatin1())), 1);
    return scramblePassword(stored, 1);
}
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
    s.password = passwordFromStored(ini.readString(beaconrySection, QStringLiteral("PassWord")));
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
    ini.writeString(beaconrySection, QStringLiteral("PassWord"), storedPassword(password));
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
