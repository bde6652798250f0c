#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>

// The yes/no flags kept as text in the account set (SH audited, ZZ terminated, QY_FLAG, ALLOW_FKC,
// a stocktake line's FLAG ...), read one way everywhere: on when the text, blanks around it aside,
// is "T" or "Y" in either letter case, in code (isFlagOn) and in SQL (flagOnCondition). Anything
// else, null included, is off.
bool isFlagOn(QStringView text);
inline bool isFlagOn(const QString &text)
{
    return isFlagOn(QStringView(text));
}
// The same for a value as read or held; a held text is read without copying it.
bool isFlagOn(const QVariant &value);
// The SQL condition "`column` is on", read as isFlagOn reads it, in the same text on both engines:
// "UPPER(TRIM(Z.SH)) IN ('T', 'Y')". `column` is a name the program chose, maybe qualified ("Z.SH").
QString flagOnCondition(const QString &column);
// Its opposite, true also for null: "`column` is off".
QString flagOffCondition(const QString &column);
// What a flag is stored as: "T" or "F".
QString flagText(bool on);
