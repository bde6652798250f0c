#pragma once

#include <QString>

// In every link of the page, the first "货品" of the link's text becomes the account set's own word
// for goods. The word is escaped, so a word stored in the database cannot add markup to the page.
QString applyGoodsWord(const QString &html, const QString &goodsWord);

// The navigator page of the program folder (Navigator/index.htm); the shipped page is written there
// when it is missing, and a page already there (perhaps the user's own) is kept. Returns its path.
QString ensureNavigatorPage(const QString &programFolder);
