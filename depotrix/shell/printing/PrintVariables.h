#pragma once

#include "depotrix/shell/printing/PrintRowSource.h"

#include "common/Database.h"
#include "common/Decimal.h"
#include "depotrix/shell/session/LoginState.h"

#include <QString>

// The answer for a variable this resolver does not know: the form then supplies the value itself.
inline const QString kEmptyVariable = QStringLiteral("empty");

// What a document print knows when a template asks for a variable.
struct PrintVariableContext {
    Database &db;
    const LoginState &state;
    PrintRowSource &header; // the document's header, one row
    PrintRowSource &lines;  // its lines; the current row is the line being printed
    QString title;          // the document title, e.g. "入库单"
    Decimal amount;         // the document total
};

// The value of a template variable such as TITLE, DXJE, BZSL_DW or BM_SP."MC", as text. Lookups in
// other tables read only the listed printable columns of the tables this routine knows (never a
// password), keyed by the document's own codes; anything else is kEmptyVariable. A field or total the
// operator may not read (a cost without the cost right) is empty. Database errors are thrown.
QString getPrintVariable(const PrintVariableContext &context, const QString &name);

// Text of a printed value: numbers in their shortest decimal form, date-times as "yyyy-MM-dd HH:mm:ss"
// and dates (a date-time at midnight included) as "yyyy-MM-dd".
QString printValueText(const QVariant &value);
