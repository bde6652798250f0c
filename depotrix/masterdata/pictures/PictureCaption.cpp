#include "depotrix/masterdata/pictures/PictureCaption.h"

#include "depotrix/shell/session/AccountSetSettings.h"
#include "depotrix/shell/values/NumericText.h"

#include "common/Database.h"
#include "common/SqlValues.h"

// Builds the caption from the account set's goods word. With a warehouse it adds the summed KCSL
// of that goods item in that warehouse, shown as "无" when the sum is zero and otherwise formatted
// with the account set's quantity decimals.
QString goodsPictureCaption(Database &db, const AccountSetSettings &state, const QString &goodsCode,
                            const QString &warehouse)
{
    QString caption = state.goodsWord + QStringLiteral("图片(例)");
    // Without a warehouse no stock query runs.
    if (warehouse.isEmpty())
        return caption;
    const Decimal stock = toDecimal(db.scalar(
        QStringLiteral("SELECT SUM(KCSL) FROM KC_KCDTB WHERE CKBM = ? AND SPBM = ?"), {warehouse, goodsCode}));
    caption += QStringLiteral(" - 库存数量:");
    return caption + (stock.isZero() ? QStringLiteral("无") : formatNumber(state.qtyDecimals, true, stock));
}
