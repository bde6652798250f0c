#pragma once

#include <QDate>
#include <QString>

class QComboBox;
class QDateEdit;

// Fills a period box with the period names and selects the prompt.
void fillPeriodCombo(QComboBox &combo);
// Sets the two pickers to the period; other texts leave them as they are.
void applyPeriod(const QString &name, const QDate &today, QDateEdit &from, QDateEdit &to);
