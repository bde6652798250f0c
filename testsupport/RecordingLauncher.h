/*
 * A Launcher that starts and opens nothing and only appends each request to started or opened.
 */
#pragma once

#include "common/Launcher.h"

#include <QList>

// Records what would have been started or opened.
class RecordingLauncher : public Launcher {
public:
    bool startProgram(const QString &program, const QStringList &arguments = {}) override
    {
        started.append({program, arguments});
        // Both methods return result, so a test sets it to false to have them report failure.
        return result;
    }
    bool openUrl(const QString &url) override
    {
        opened.append(url);
        return result;
    }

    struct Start {
        QString program;
        QStringList arguments;
    };
    QList<Start> started;
    QStringList opened;
    bool result = true;
};
