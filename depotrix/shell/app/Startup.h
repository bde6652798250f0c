#pragma once

#include "common/IniFile.h"
#include "common/MessageSink.h"
#include "common/SingleInstance.h"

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
