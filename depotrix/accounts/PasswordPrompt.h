#pragma once

#include <QString>

#include <functional>
#include <optional>

// Asks for a password with the given prompt; nothing when the user cancels.
using PasswordPrompt = std::function<std::optional<QString>(const QString &prompt)>;
