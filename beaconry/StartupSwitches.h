#pragma once

#include <QString>
#include <QStringList>

// True when the command line (program name first) holds the switch "auto" led by "-", "/" or "\",
// in any letter case: the program then starts in the tray. A bare "auto" is an ordinary argument.
bool hasAutoSwitch(const QStringList &arguments);
