#pragma once

#include <QString>

// Files the program carries inside itself and writes into the program folder when they are missing,
// so that a first start has them; files already there (perhaps the user's own) are kept.

// The operating manual of the edition: title + "操作手册-" + label + ".htm". Empty when the label could
// lead the path out of the program folder.
QString manualPath(const QString &programFolder, const QString &productTitle, const QString &editionLabel);
// Writes the shipped manual there when it is missing; returns its path (empty as above).
QString ensureManual(const QString &programFolder, const QString &productTitle, const QString &editionLabel);

// The manual, and the initial data of new account sets (ShareDATA/, with the tips of 日积月累). A
// read-only program folder only costs these files.
void installShippedFiles(const QString &programFolder, const QString &productTitle, const QString &editionLabel);
