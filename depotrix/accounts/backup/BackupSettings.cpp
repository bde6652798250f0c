/*
 * Stores the backup dialog's choices in the [Backup] section of the settings file and builds the
 * names and folders the backup and restore dialogs share. `load` and `save` use the same five
 * keys. When a key is missing, the choice falls back to a local backup without a copy.
 */
#include "depotrix/accounts/backup/BackupSettings.h"

#include "common/backup/BackupFiles.h"
#include "common/IniFile.h"
#include "common/ProgramFolder.h"

namespace {

const QString kSection = QStringLiteral("Backup");

} // namespace

BackupSettings BackupSettings::load(const IniFile &settings)
{
    BackupSettings s;
    // A missing key reads as local (true) and as no copy to this machine (false).
    s.local = settings.readBool(kSection, QStringLiteral("lx0"), true);
    s.copyHere = settings.readBool(kSection, QStringLiteral("lx1"), false);
    s.serverName = settings.readString(kSection, QStringLiteral("ServerName"));
    s.shareFolder = settings.readString(kSection, QStringLiteral("BackupName"));
    s.localFolder = settings.readString(kSection, QStringLiteral("BackupPath"));
    return s;
}

void BackupSettings::save(IniFile &settings) const
{
    settings.writeBool(kSection, QStringLiteral("lx0"), local);
    settings.writeBool(kSection, QStringLiteral("lx1"), copyHere);
    settings.writeString(kSection, QStringLiteral("ServerName"), serverName);
    settings.writeString(kSection, QStringLiteral("BackupName"), shareFolder);
    settings.writeString(kSection, QStringLiteral("BackupPath"), localFolder);
}

QString accountSetBackupName(const QString &accountSetName, const QDate &serverDate)
{
    // The server date appears as eight digits between parentheses, after the account set name made
    // fit for a file name, followed by ".bak".
    return safeFileName(accountSetName) + u'(' + serverDate.toString(QStringLiteral("yyyyMMdd"))
           + QStringLiteral(").bak");
}

QString defaultBackupFolder(const QString &programFolder)
{
    return withTrailingSeparator(programPath(programFolder, QStringLiteral("backup")));
}

QString withTrailingSeparator(const QString &folder)
{
    // A folder that already ends in either separator is returned unchanged.
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    const qsizetype slash = folder.lastIndexOf(u'/');
    const qsizetype backslash = folder.lastIndexOf(u'\\');
    // The last separator in the text decides: "C:\data" becomes "C:\data\" and "a/b\c" becomes
    // "a/b\c\". With no separator both indexes are -1, so "/" is added.
    return folder + (backslash > slash ? u'\\' : u'/');
}

QStringList backupFolders(const BackupSettings &settings, const QString &programFolder)
{
    // The default folder is always listed first, even when a local folder is set, so backups
    // written there before remain deletable.
    QStringList folders{defaultBackupFolder(programFolder)};
    if (!settings.localFolder.trimmed().isEmpty())
        folders << withTrailingSeparator(settings.localFolder.trimmed());
    if (!settings.shareFolder.trimmed().isEmpty())
        folders << withTrailingSeparator(settings.shareFolder.trimmed());
    return folders;
}
