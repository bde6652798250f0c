#pragma once

#include <QString>
#include <QStringList>

// The writable folder that holds Default.ini, PrintFormat.ini, data/, backup/ and the other files
// Depotrix and Beaconry share: the folder given by "--home DIR" (or "--home=DIR"), else the
// DEPOTRIX_HOME environment variable, else the program's own folder when it already holds Default.ini
// and is writable (a portable install; a build folder never counts), else ~/.local/share/Depotrix.
// The folder is created when missing; the result has no trailing separator.
QString resolveProgramFolder(const QStringList &arguments, const QString &applicationDir);

// A file or folder inside the program folder; stored names may use either separator.
QString programPath(const QString &programFolder, const QString &relative);
