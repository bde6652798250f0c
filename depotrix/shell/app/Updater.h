#pragma once

#include <QString>

// The updater program, installed beside Depotrix itself. It verifies what it downloads before it
// installs anything, so starting it is safe whenever an account set asks for a newer program.
QString updaterProgramPath();
