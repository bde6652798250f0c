#pragma once

#include <QString>
#include <QStringList>

// Starting other programs and opening documents or links, behind an interface so that logic which
// does it can be tested without starting anything.
class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts a program detached, with an argument list (never through a shell).
    virtual bool startProgram(const QString &program, const QStringList &arguments = {}) = 0;
    // Opens a file or link with the desktop's handler.
    virtual bool openUrl(const QString &url) = 0;
};

class DesktopLauncher : public Launcher {
public:
    bool startProgram(const QString &program, const QStringList &arguments = {}) override;
    bool openUrl(const QString &url) override;
};
