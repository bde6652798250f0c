#pragma once

#include <QString>

// In every link of the page, the first "货品" of the link's text becomes the account set's own word
// for goods. The word is escaped, so a word stored in the database cannot add markup to the page.
QString applyGoodsWord(const QString &html, const QString &goodsWord);
