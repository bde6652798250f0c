#pragma once

#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/session/LoginState.h"

#include <QDate>
#include <QString>

#include <functional>
#include <stdexcept>

class Database;
class MessageSink;

// Document numbers: the day as yymmdd, the employee's code, the account-set tag and a daily serial,
// e.g. "240310" + "001" + "10" + "0007". The serial has four digits, or as many as still fit the
// number's 16 characters beside a longer prefix ("240310" + "0012" + "111" + "001"), so a number is
// never cut. The serial confirmed by the last first save is kept per employee, kind and day in GG_LSH.

// The most characters a document number (every header's ID) has.
inline constexpr int kDocNumberLength = 16;

// Who numbers, where and on which day; built from the login by fromLogin.
struct NumberingContext {
    QString userCode; // "000" for the administrator
    QString userName; // documents are stamped with it (ZDR)
    QString accountSetTag;
    QDate serverDate;              // the login's day: a session left running past midnight keeps it
    bool seesAllDocuments = false; // special right SEE_ALL_DJ
    // The employee's warehouse restriction on a column; none means every warehouse.
    std::function<SqlCondition(const QString &column)> warehouseFilter;

    static NumberingContext fromLogin(const LoginState &state);
};

// Every offer for the day is used up.
class DocNumberError : public std::runtime_error {
public:
    explicit DocNumberError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// The number without its serial.
QString docNumberPrefix(const NumberingContext &context);

// The number to offer for a new document of `kind` (the numbering kind: "RKD", ..., "ZZD" for the
// assembly document). It does not use the number up: until a document is saved with it, every call
// offers it again. A number whose document already exists is passed over. The first call of a day
// adds the day's row; several sessions may do so at once, and rows of other days are left alone.
// Throws DocNumberError past the day's last serial, or when the prefix leaves no room for one.
QString nextDocNumber(Database &db, const NumberingContext &context, const QString &kind);

// Records the serial of a document saved for the first time. Only a number of today's prefix with a
// four-digit serial counts, and the recorded serial only ever rises, so no offer repeats a number.
void saveDocNumber(Database &db, const NumberingContext &context, const QString &kind, const QString &number);

enum class StepDirection { Prior, Next };

// The number of the document before or after `current` among those of `kind` (the header kind:
// "RKD", ..., "ASS") the employee may see. Past the last one it proposes the next serial of today's
// prefix; before the first one it tells the user "不好意思，前面已经没有单据了！" and stays.
QString neighbourDocNumber(Database &db, const NumberingContext &context, const QString &kind, const QString &current,
                           StepDirection direction, MessageSink &messages);
