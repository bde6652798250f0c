#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class IniFile;

// The backup dialog's choices, kept in Default.ini [Backup] (Beaconry keeps its own keys in the same
// section). The "remote" backup goes to a folder that is usually a mounted share of another machine:
// its folder is the share field; the server name is kept for the user's own reference.
struct BackupSettings {
    bool local = true;     // lx0
    bool copyHere = false; // lx1: a remote backup is also copied to the program folder's backup/
    QString serverName;    // ServerName
    QString shareFolder;   // BackupName
    QString localFolder;   // BackupPath; empty = the program folder's backup/

    static BackupSettings load(const IniFile &settings);
    void save(IniFile &settings) const;
};

// "<account set>(yyyyMMdd).bak" with the server date; the name is made fit for a file name.
QString accountSetBackupName(const QString &accountSetName, const QDate &serverDate);

// The program folder's backup/ folder, with a trailing separator.
QString defaultBackupFolder(const QString &programFolder);

// The folder as typed, ending in one separator: the one the text already uses, else "/".
QString withTrailingSeparator(const QString &folder);

// The folders whose backup files the restore dialog may delete: the local folder (or the default)
// and the share folder when one is set.
QStringList backupFolders(const BackupSettings &settings, const QString &programFolder);
