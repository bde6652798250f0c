#pragma once

#include <QString>
#include <QStringList>

// The entry that starts Beaconry, in the tray, when the user logs in: an XDG autostart file
// <config>/autostart/<title>.desktop (on Windows a value under the user's Run key).
class Autostart {
public:
    // configFolder: the user's configuration folder (~/.config); empty means the standard one.
    Autostart(const QString &title, const QString &configFolder = {});

    QString entryPath() const;
    bool exists() const;
    // Starts programFile with arguments (the auto switch first). Throws std::runtime_error.
    void create(const QString &programFile, const QStringList &arguments) const;
    void remove() const;

    // The desktop entry text; each argument is quoted so blanks and quotes in paths stay intact.
    static QString desktopEntry(const QString &title, const QString &programFile, const QStringList &arguments);

private:
    QString m_title;
    QString m_configFolder;
};
