#include "depotrix/documents/session/LineCaptions.h"

#include "depotrix/shell/data/CachedDataSet.h"

#include <QHash>

void captionLineFields(CachedDataSet &lines)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("XH"), QStringLiteral("序号")},     {QStringLiteral("JLDW"), QStringLiteral("单位")},
        {QStringLiteral("MJSL"), QStringLiteral("每件数量")}, {QStringLiteral("PH"), QStringLiteral("批号")},
        {QStringLiteral("SL"), QStringLiteral("数量")},     {QStringLiteral("JS"), QStringLiteral("件数")},
        {QStringLiteral("SS"), QStringLiteral("散数")},     {QStringLiteral("DJ"), QStringLiteral("单价")},
        {QStringLiteral("JE"), QStringLiteral("金额")},     {QStringLiteral("CB"), QStringLiteral("成本核算方式")},
        {QStringLiteral("YDSL"), QStringLiteral("已到货数量")}, {QStringLiteral("WDSL"), QStringLiteral("未到货数量")},
        {QStringLiteral("BZ"), QStringLiteral("备注")},
    };
    for (int i = 0; i < lines.fieldCount(); ++i) {
        DataField field = lines.field(i);
        const auto caption = captions.constFind(field.name.toUpper());
        if (field.label.isEmpty() && caption != captions.cend()) {
            field.label = *caption;
            lines.updateField(i, field);
        }
    }
}
