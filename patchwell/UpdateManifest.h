#pragma once

#include <QByteArray>
#include <QString>

// What the update source publishes in manifest.json: {"version": "...", "file": "<name>", "sha256": "<hex>"}.
struct UpdateManifest {
    QString version;
    QString file;
    QByteArray sha256;  // 64 lower-case hex digits
};

// A name that stays inside the folder it is saved in: not empty, no folder part, no "..", no drive
// or stream colon, no control characters.
bool isPlainFileName(const QString &name);

// Fills manifest from the published text, or returns why the text is not a usable manifest (Chinese).
QString readUpdateManifest(const QByteArray &json, UpdateManifest &manifest);
