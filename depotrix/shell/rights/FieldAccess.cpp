/*
 * Decides field access from the operator's hideCosts right, the field's own flags, and a bracketed
 * list of cost field names that callers may extend.
 */
#include "depotrix/shell/rights/FieldAccess.h"

#include "depotrix/shell/data/DataField.h"
#include "depotrix/shell/session/OperatorRights.h"

QString costFieldList(const QString &extra)
{
    // ZJE is a document's total of its line amounts.
    return QStringLiteral("[DJ][DHDJ][RKDJ],[CKDJ][CBJJ][JE][KCJE][DHJE][RKJE][CKJE][ZJE]") + extra;
}

bool isCostField(const QString &fieldName, const QString &extra)
{
    // The name is matched inside brackets, ignoring case, so JE matches [JE] but not [KCJE]; extra
    // entries must be bracketed too.
    return costFieldList(extra).contains(u'[' + fieldName + u']', Qt::CaseInsensitive);
}

bool mayReadField(const OperatorRights &state, const QString &fieldName, const QString &extra)
{
    return !state.hideCosts || !isCostField(fieldName, extra);
}

bool mayReadField(const OperatorRights &state, const DataField &field, const QString &extra)
{
    return !field.concealed && mayReadField(state, field.name, extra);
}

bool mayWriteField(const OperatorRights &state, const DataField &field)
{
    return mayReadField(state, field) && field.visible && field.stored && !field.readOnly;
}
