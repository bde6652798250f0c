/*
 * Registers the program to start at login: on Windows as a value named by the title under the
 * current user's Run key, elsewhere as a desktop entry file in the autostart folder of the
 * configuration folder. Each call reads the Run key or checks the file afresh, so nothing is
 * cached. desktopEntry builds the file text on its own, and create writes it whole.
 */
#include "beaconry/Autostart.h"

#include "common/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace {

// Quoting of the desktop entry Exec key: the argument in double quotes with ", `, $ and \ escaped,
// then the value's own escape of the backslash; a literal % is doubled.
QString quoteExecArgument(const QString &argument)
{
    // Example: C:\x becomes "C:\\\\x" (the backslash four times), a"b becomes "a\"b" and 50%
    // becomes "50%%".
    QString quoted;
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$')
            quoted += u'\\';
        else if (c == u'\\')
            quoted += QStringLiteral("\\\\\\");
        else if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

// A line break would end the Name or Exec key early and start a new line of the entry, so each one
// becomes a blank.
QString singleLine(QString text)
{
    return text.replace(u'\n', u' ').replace(u'\r', u' ');
}

#ifdef Q_OS_WIN
const char *const runKey = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
#endif

} // namespace

Autostart::Autostart(const QString &title, const QString &configFolder)
    : m_title(title),
      m_configFolder(configFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                            : configFolder)
{
}

QString Autostart::entryPath() const
{
    // With the standard folder ~/.config and title T this is ~/.config/autostart/T.desktop.
    return QDir(m_configFolder).filePath(QStringLiteral("autostart/") + m_title + QStringLiteral(".desktop"));
}

QString Autostart::desktopEntry(const QString &title, const QString &programFile, const QStringList &arguments)
{
    // The program path gets native separators before quoting; the arguments are quoted as given
    // and joined with single blanks.
    QStringList exec{quoteExecArgument(QDir::toNativeSeparators(programFile))};
    for (const QString &argument : arguments)
        exec.append(quoteExecArgument(argument));
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Comment=%1\n"
                          "Exec=%2\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(singleLine(title), singleLine(exec.join(u' ')));
}

#ifdef Q_OS_WIN

bool Autostart::exists() const
{
    return QSettings(QString::fromLatin1(runKey), QSettings::NativeFormat).contains(m_title);
}

void Autostart::create(const QString &programFile, const QStringList &arguments) const
{
    // Each part is only wrapped in double quotes, without the desktop entry's escaping; the joined
    // line is stored as the value named by the title.
    QStringList command{u'"' + QDir::toNativeSeparators(programFile) + u'"'};
    for (const QString &argument : arguments)
        command.append(u'"' + argument + u'"');
    QSettings(QString::fromLatin1(runKey), QSettings::NativeFormat).setValue(m_title, command.join(u' '));
}

void Autostart::remove() const
{
    QSettings(QString::fromLatin1(runKey), QSettings::NativeFormat).remove(m_title);
}

#else

bool Autostart::exists() const
{
    return QFile::exists(entryPath());
}

void Autostart::create(const QString &programFile, const QStringList &arguments) const
{
    writeFileAtomically(entryPath(), desktopEntry(m_title, programFile, arguments).toUtf8());
}

void Autostart::remove() const
{
    QFile::remove(entryPath());
}

#endif
