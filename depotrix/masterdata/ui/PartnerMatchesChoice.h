#pragma once

#include <QStringList>

#include <optional>

class Database;
class QWidget;

// The partners of `codes` in the list "<<往来单位>>选择" for the user to pick one: the code of the
// partner chosen (a single one without asking), nothing when the user cancelled or none exists.
std::optional<QString> choosePartnerAmong(Database &db, const QStringList &codes, QWidget *parent);
