#pragma once

#include <QString>

// Writes one of the program's resources (":/..." path) to a file, replacing it as a whole; false on
// any error.
bool writeResourceToFile(const QString &resourcePath, const QString &fileName);
