#pragma once

#include "depotrix/reports/conditions/ConditionItems.h"

#include <QList>
#include <QString>

class Database;

// Partners whose code is `text` or whose initials contain it, in code order.
QList<ConditionChoice> partnerChoicesByCodeOrInitials(Database &db, const QString &text);
