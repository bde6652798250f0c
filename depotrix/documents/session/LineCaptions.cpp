/*
 * Gives line columns their Chinese captions by column name, keeping any label already set.
 */
#include "depotrix/documents/session/LineCaptions.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"

#include <QHash>

void captionLineFields(CachedDataSet &lines)
{
    static const QHash<QString, QString> captions = {
        {col::XH, QStringLiteral("序号")},         {col::JLDW, QStringLiteral("单位")},
        {col::MJSL, QStringLiteral("每件数量")},   {col::PH, QStringLiteral("批号")},
        {col::SL, QStringLiteral("数量")},         {col::JS, QStringLiteral("件数")},
        {col::SS, QStringLiteral("散数")},         {col::DJ, QStringLiteral("单价")},
        {col::JE, QStringLiteral("金额")},         {col::CB, QStringLiteral("成本核算方式")},
        {col::YDSL, QStringLiteral("已到货数量")}, {col::WDSL, QStringLiteral("未到货数量")},
        {col::BZ, QStringLiteral("备注")},
    };
    for (int i = 0; i < lines.fieldCount(); ++i) {
        DataField field = lines.field(i);
        // Names are upper-cased before the lookup, so a lower-case column name still gets its
        // caption.
        const auto caption = captions.constFind(field.name.toUpper());
        // A label a kind already set is kept, and a column missing from the table keeps an empty
        // label; the field is a copy, so it must be written back.
        if (field.label.isEmpty() && caption != captions.cend()) {
            field.label = *caption;
            lines.updateField(i, field);
        }
    }
}
