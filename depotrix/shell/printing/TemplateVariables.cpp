/*
 * Holds the names each format's template may use, and turns a list of name/value pairs into a
 * resolver. All document prints share one fixed list of names. Reports are looked up by short
 * name, ignoring case, in a table whose order is also the order reportTemplateShortNames returns.
 */
#include "depotrix/shell/printing/TemplateVariables.h"

#include <utility>

namespace {

struct ReportNames {
    const char *shortName;
    QStringList names;
};

const QList<ReportNames> &reportNames()
{
    // These locals are read only when the static table is first built; later calls construct them
    // and discard them.
    const QString from = QStringLiteral("起始日期");
    const QString to = QStringLiteral("截止日期");
    const QString warehouse = QStringLiteral("仓库");
    const QStringList period = {from, to};
    const QStringList stockNow = {warehouse, to, QStringLiteral("库存合计")};
    const QStringList grouped = {from, to, QStringLiteral("名称")};
    // The table is a static built on the first call, so the returned reference stays valid for the
    // rest of the program.
    static const QList<ReportNames> names = {
        {"KC001", stockNow},
        {"KC005", {from, to, warehouse}},
        {"KC007", {from, to, warehouse, QStringLiteral("汇总方式")}},
        {"KC008", stockNow},
        {"KC009", {from, to, QStringLiteral("调出仓库"), QStringLiteral("调入仓库")}},
        {"RK001", grouped},
        {"RK002", period},
        {"RK003", grouped},
        {"RK004", period},
        {"RK101", grouped},
        {"RK102", period},
        {"CK101", grouped},
        {"CK102", period},
        {"LSZ_RK", period},
        {"LSZ_CK", period},
    };
    return names;
}

} // namespace

VariableResolver variableResolver(TemplateVariables variables)
{
    // The list is moved into the lambda, so the resolver owns it. The first name that matches
    // without regard to case wins, so a later duplicate is never returned.
    return [variables = std::move(variables)](const QString &name) -> std::optional<QString> {
        for (const TemplateVariable &variable : variables)
            if (variable.name.compare(name, Qt::CaseInsensitive) == 0)
                return variable.value;
        return std::nullopt;
    };
}

QStringList templateVariableNames(PrintFormatKind kind, const QString &shortName)
{
    if (kind == PrintFormatKind::Document)
        return {QStringLiteral("TITLE"),
                QStringLiteral("DXJE"),
                QStringLiteral("DX"),
                QStringLiteral("NOW"),
                QStringLiteral("JQH"),
                QStringLiteral("CZYBM"),
                QStringLiteral("RECORDCOUNT"),
                QStringLiteral("KCSL"),
                QStringLiteral("BZSL_JS"),
                QStringLiteral("BZSL_SS"),
                QStringLiteral("BZSL_DW"),
                QStringLiteral("BZSLHJ"),
                QStringLiteral("SQL_ZB.\"字段\""),
                QStringLiteral("BM_SP.\"字段\""),
                QStringLiteral("BM_WLDW.\"字段\""),
                QStringLiteral("BM_CK.\"字段\""),
                QStringLiteral("BM_DCCK.\"字段\""),
                QStringLiteral("BM_DRCK.\"字段\""),
                QStringLiteral("GG_XTBL.\"字段\"")};
    // A short name not in the table gets no names.
    for (const ReportNames &report : reportNames())
        if (shortName.compare(QLatin1String(report.shortName), Qt::CaseInsensitive) == 0)
            return report.names;
    return {};
}

QStringList reportTemplateShortNames()
{
    QStringList result;
    for (const ReportNames &report : reportNames())
        result << QString::fromLatin1(report.shortName);
    return result;
}
