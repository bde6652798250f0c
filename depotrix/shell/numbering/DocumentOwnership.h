#pragma once

#include "common/SqlCondition.h"
#include "depotrix/shell/catalogue/StoredNames.h"

#include <QString>

struct NumberingContext;

// Who may see a document: its maker, or anyone with the special right SEE_ALL_DJ. The maker is told
// by the employee code stored in the header's ZDRBM, never by the name in ZDR, which two employees
// may share. Opening, stepping, the reference picker and the year-end documents all ask here.

inline QString makerCodeColumn()
{
    return col::ZDRBM;
}

bool maySeeDocumentOf(const NumberingContext &context, const QString &makerCode);

// " AND <column> = ?" with the operator's code bound, or nothing for an operator who sees all.
// `column` may be qualified ("Z.ZDRBM").
SqlCondition ownDocumentsCondition(const NumberingContext &context, const QString &column = makerCodeColumn());
