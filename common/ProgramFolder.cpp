/*
 * Chooses the program folder in a fixed order: command line, then environment, then portable
 * install, then the home fallback. It then makes the choice absolute and clean and creates it on
 * disk. programPath places stored names inside that folder.
 */
#include "common/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QString homeArgument(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (arg == QLatin1String("--home") && i + 1 < arguments.size())
            return arguments[i + 1];
        if (arg.startsWith(QLatin1String("--home=")))
            return arg.mid(7);
    }
    return {};
}

bool isWritableFolder(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // Creating a temporary file is the test; QTemporaryFile removes it again when the probe goes
    // out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-test-XXXXXX")));
    return probe.open();
}

// The programs of a CMake build lie in the build tree itself or one level below it (build/bin); a
// clean build deletes whatever was kept there.
bool isBuildFolder(const QString &folder)
{
    const QDir dir(folder);
    return dir.exists(QStringLiteral("CMakeCache.txt")) || dir.exists(QStringLiteral("../CMakeCache.txt"));
}

bool isPortableInstall(const QString &folder)
{
    return QFileInfo(QDir(folder).filePath(QStringLiteral("Default.ini"))).isFile() && !isBuildFolder(folder)
           && isWritableFolder(folder);
}

} // namespace

QString resolveProgramFolder(const QStringList &arguments, const QString &applicationDir)
{
    QString folder = homeArgument(arguments);
    if (folder.isEmpty())
        folder = qEnvironmentVariable("DEPOTRIX_HOME");
    if (folder.isEmpty())
        folder = isPortableInstall(applicationDir) ? applicationDir
                                                   : QDir::home().filePath(QStringLiteral(".local/share/Depotrix"));
    // A relative choice is taken against the current directory, and cleanPath drops any trailing
    // separator.
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    QDir().mkpath(folder);
    return folder;
}

QString programPath(const QString &programFolder, const QString &relative)
{
    QString normalized = relative;
    normalized.replace(u'\\', u'/');
    // For example data\a.db under /home/u/D gives /home/u/D/data/a.db.
    return QDir::cleanPath(QDir(programFolder).filePath(normalized));
}
