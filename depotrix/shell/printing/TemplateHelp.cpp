/*
 * Builds the help the template designer shows for a format: the variables it may use with their
 * meanings, and the row fields its shipped template prints. To find the fields, it loads the
 * shipped template and walks its detail band. A field item takes its caption from the column
 * header text above it, and a bracketed name in a detail text that is not a known variable counts
 * as a field. Lists keep the first occurrence of each name.
 */
#include "depotrix/shell/printing/TemplateHelp.h"

#include "depotrix/shell/printing/DefaultTemplates.h"
#include "depotrix/shell/printing/TemplateVariables.h"

#include <QRegularExpression>

namespace {

// What a document print's names stand for (the names themselves come from templateVariableNames).
QString documentMeaning(const QString &name)
{
    // Names match by exact spelling, so an entry must be written exactly as templateVariableNames
    // returns it; an unknown name gets an empty meaning.
    static const QList<std::pair<const char *, const char *>> meanings = {
        {"TITLE", "单位简称加单据名称"},
        {"DXJE", "“合计：”加金额大写及小写"},
        {"DX", "合计金额大写"},
        {"NOW", "打印的日期和时间"},
        {"JQH", "机器号"},
        {"CZYBM", "操作员编码"},
        {"RECORDCOUNT", "明细行数"},
        {"KCSL", "当前行货品在单据仓库的库存数量"},
        {"BZSL_JS", "当前行的整件数"},
        {"BZSL_SS", "当前行的散装数"},
        {"BZSL_DW", "当前行的“N件M单位”"},
        {"BZSLHJ", "整件数与散装数的合计"},
        {"SQL_ZB.\"字段\"", "单据表头的字段，如SQL_ZB.\"ID\"单号、SQL_ZB.\"RQ\"日期"},
        {"BM_SP.\"字段\"", "当前行货品资料的字段，如BM_SP.\"TM\"条码"},
        {"BM_WLDW.\"字段\"", "往来单位资料的字段"},
        {"BM_CK.\"字段\"", "仓库资料的字段"},
        {"BM_DCCK.\"字段\"", "调出仓库资料的字段"},
        {"BM_DRCK.\"字段\"", "调入仓库资料的字段"},
        {"GG_XTBL.\"字段\"", "帐套选项的字段，如GG_XTBL.\"DWMC\"单位全称、GG_XTBL.\"DH\"电话"},
    };
    for (const auto &[key, meaning] : meanings)
        if (name == QString::fromUtf8(key))
            return QString::fromUtf8(meaning);
    return {};
}

// The caption in the column header above a detail item: the header text whose span holds its middle.
QString captionAbove(const Band *header, const QRectF &rect)
{
    if (!header)
        return {};
    // The item's horizontal centre is tested against each header text's half-open span, so two
    // touching captions never both claim it; the first match wins.
    const double middle = rect.center().x();
    for (const TemplateItem &item : header->items)
        if (item.kind == ItemKind::Text && item.rect.left() <= middle && middle < item.rect.right())
            return item.text;
    return {};
}

void addOnce(QList<TemplateName> &names, const TemplateName &name)
{
    for (const TemplateName &known : names)
        if (known.name == name.name)
            return;
    names << name;
}

QString listed(const QList<TemplateName> &names)
{
    QStringList parts;
    for (const TemplateName &n : names)
        parts << u'[' + n.name + u']' + (n.meaning.isEmpty() ? QString() : u' ' + n.meaning);
    return parts.join(QStringLiteral("  "));
}

} // namespace

QList<TemplateName> templateRowFields(PrintFormatKind kind, const QString &shortName)
{
    // A format without a shipped template has no fields to list.
    const QString shipped = defaultTemplateResource(kind, shortName);
    if (shipped.isEmpty())
        return {};
    const ReportTemplate report = loadTemplateFile(shipped);
    const Band *detail = report.band(BandKind::Detail);
    if (!detail)
        return {};
    const QStringList variables = templateVariableNames(kind, shortName);
    // Only letters, digits and underscores are matched, so a quoted name such as BM_SP."MC" is
    // never taken for a row field.
    static const QRegularExpression bracketed(QStringLiteral("\\[([A-Za-z0-9_]+)\\]"));
    QList<TemplateName> fields;
    for (const TemplateItem &item : detail->items) {
        if (item.kind == ItemKind::Field) {
            addOnce(fields, {item.field, captionAbove(report.band(BandKind::ColumnHeader), item.rect)});
            continue;
        }
        for (const QRegularExpressionMatch &m : bracketed.globalMatch(item.text))
            if (!variables.contains(m.captured(1)))
                addOnce(fields, {m.captured(1), {}});
    }
    return fields;
}

QList<TemplateName> templateVariables(PrintFormatKind kind, const QString &shortName)
{
    QList<TemplateName> names = {{QStringLiteral("PAGE#"), QStringLiteral("页码")},
                                 {QStringLiteral("TOTALPAGES"), QStringLiteral("总页数")}};
    // PAGE# and TOTALPAGES come first for every format. Only document prints get meanings here; a
    // report's names stand as their own meaning.
    for (const QString &name : templateVariableNames(kind, shortName))
        names << TemplateName{name, kind == PrintFormatKind::Document ? documentMeaning(name) : QString()};
    return names;
}

QString templateNamesText(PrintFormatKind kind, const QString &shortName)
{
    QString text = QStringLiteral("可用变量：") + listed(templateVariables(kind, shortName));
    const QList<TemplateName> fields = templateRowFields(kind, shortName);
    // The field line is added only when the shipped template yields fields.
    if (!fields.isEmpty())
        text += QStringLiteral("\n明细中的字段写作[字段名]：") + listed(fields);
    return text;
}
