#pragma once

#include <QString>

// This installation's own options, from Default.ini [Public].
struct InstallationSettings {
    QString inOutPath;       // InOutPath: folder of imported and exported files
    QString inputMethodName; // SRF
    int pictureStorage = 0;  // FS
    bool allowBeep = false;  // Allow_Beep
};
