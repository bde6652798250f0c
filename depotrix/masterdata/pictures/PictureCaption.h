#pragma once

#include <QString>

class Database;
struct AccountSetSettings;

// The picture dialog's caption: goods term + "图片(例)", and with a warehouse " - 库存数量:" + the
// goods item's stock there with the quantity decimals, or "无" when it holds none.
QString goodsPictureCaption(Database &db, const AccountSetSettings &state, const QString &goodsCode,
                            const QString &warehouse);
