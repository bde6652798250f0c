#pragma once

#include <QIcon>

// The program draws its few icons itself: a green "running" and a grey "stopped" beacon, and the
// start and stop images of the tool button.
namespace BeaconryIcons {
QIcon beacon(bool running);
QIcon startImage();
QIcon stopImage();
} // namespace BeaconryIcons
