#include "ListRows.h"

#include "depotrix/shell/LoginState.h"
#include "depotrix/shell/grid/CachedDataSet.h"
#include "depotrix/shell/rights/RightsChecks.h"

namespace {

void appendCodeRow(CachedDataSet &list, const QString &code, const QString &name)
{
    QVariantList values(list.fieldCount());
    values[list.fieldIndex(QStringLiteral("BM"))] = code;
    values[list.fieldIndex(QStringLiteral("MC"))] = name;
    list.appendTransientRow(values);
}

} // namespace

void AddAllRow(CachedDataSet &list, const QString &mode)
{
    if (mode != QLatin1String("ALL"))
        return;
    appendCodeRow(list, QStringLiteral("%"), QStringLiteral("全部"));
    list.sort(list.fieldIndex(QStringLiteral("BM")), Qt::AscendingOrder);
}

void AddAdminRow(CachedDataSet &employees, const LoginState &state)
{
    if (state.isAdministrator())
        appendCodeRow(employees, state.currentUserCode, state.currentUserName);
}
