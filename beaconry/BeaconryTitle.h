#pragma once

#include "common/ProgramVersion.h"

#include <QString>

// The names the program shows: window caption, tray tip, autostart entry and dialog labels.
namespace BeaconryTitle {
inline QString title()
{
    return QStringLiteral("Beaconry");
}
inline QString shortTitle()
{
    return QStringLiteral("Beaconry");
}
inline QString version()
{
    return QString::fromLatin1(kSoftVersion);
}
inline QString caption()
{
    return title() + u' ' + version();
}
} // namespace BeaconryTitle
