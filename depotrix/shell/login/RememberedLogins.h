#pragma once

#include "common/AccountSetRegistry.h"

#include <QList>

class Database;

// The logins remembered on this computer (GG_DL in the registry). A remembered password is kept
// scrambled, because the dialog must fill it in again; the registry file is private to its user.
namespace RememberedLogins {

// In code order; an empty registry offers the administrator with the default password remembered.
QList<RememberedLogin> list(Database &registry, const QString &adminDefaultPassword);
// Stores the login of `code` (found without regard to letter case, else added).
void store(Database &registry, const QString &code, const QString &name, const QString &loginName, bool remember,
           const QString &password);
void clear(Database &registry);
// The password to fill in for a remembered entry, or empty when it is not remembered.
QString rememberedPassword(const RememberedLogin &login);

} // namespace RememberedLogins
