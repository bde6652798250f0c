#pragma once

#include <QString>

// A code with the name shown for it (a kind, a handler, a rights entry).
struct CodeName {
    QString code;
    QString name;
};
