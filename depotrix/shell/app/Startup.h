#pragma once

#include "common/IniFile.h"
#include "common/MessageSink.h"

#include <QLockFile>
#include <QString>

#include <memory>
#include <optional>

// The edition the program runs as, from [Public] SoftType of Default.ini.
struct Edition {
    int softType = 2;
    QString productTitle;
    QString editionLabel;
};

// SoftType 1 or 2 (2 when missing or not a number) with its title and label; nothing for any other
// value, and the program then ends without a word.
std::optional<Edition> readEdition(const IniFile &settings);

// Held while the program runs, so a second start of the same product finds it taken. A lock file in
// the runtime folder, named after the product title; a lock left behind by a crashed process is
// taken over.
class SingleInstance {
public:
    explicit SingleInstance(const QString &productTitle);
    bool tryAcquire();
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    QLockFile m_lock;
};

// The edition check and the single-instance guard of start-up. Returns the edition and the held
// guard, or nothing when the program must end: silently for an unknown SoftType, with
// "程序已经运行!" when another instance runs.
struct StartedEdition {
    Edition edition;
    std::unique_ptr<SingleInstance> guard;
};
std::optional<StartedEdition> startEdition(const IniFile &settings, MessageSink &messages);

// Default.ini and PrintFormat.ini as the first start leaves them in the program folder: the [Public]
// keys the program reads, each with the value assumed when it is missing, and an empty
// PrintFormat.ini (its sections come from the print-format dialogs). Values already set are kept.
void writeFirstStartSettings(const QString &programFolder);

// The style sheet of the edition's skin (skin index SoftType - 1 of the three shipped).
QString skinStyleSheet(int softType);
