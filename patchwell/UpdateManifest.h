#pragma once

#include <QByteArray>
#include <QString>

// What the update source publishes in manifest.json:
// {"version": "...", "file": "<name>", "size": <bytes>, "sha256": "<hex>"}.
struct UpdateManifest {
    // The download is held in memory until its checksum is checked.
    static constexpr qint64 maxFileBytes = qint64(1) << 30;

    QString version;
    QString file;
    qint64 size = 0;   // bytes of the file; a longer download is dropped
    QByteArray sha256; // 64 lower-case hex digits
};

// A name that stays inside the folder it is saved in: not empty, no folder part, no "..", no drive
// or stream colon, no control characters.
bool isPlainFileName(const QString &name);

// Fills manifest from the published text, or returns why the text is not a usable manifest (Chinese).
QString readUpdateManifest(const QByteArray &json, UpdateManifest &manifest);
