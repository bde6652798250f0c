#pragma once

#include <QString>

#include <array>

// What the account set keeps for every operator (GG_XTBL, GG_SX, GG_TB_XS); read again after every
// login, restore, switch and options change. A default-made value is what a set without options gets.
struct AccountSetSettings {
    QString companyFullName;                    // DWMC
    QString companyShortName;                   // DWJC
    QString companyAddress;                     // DZ
    QString companyPhone;                       // DH
    QString goodsWord = QStringLiteral("货品"); // GOODS_NAME when not empty
    std::array<QString, 4> attributeLabels;     // GG_SX
    bool allowNegativeStock = false;            // ALLOW_FKC
    int qtyDecimals = 0;
    int priceDecimals = 0;
};
