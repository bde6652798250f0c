/*
 * Gives each posting action the word its messages open with, and copies from the login the four
 * session values that posting reads.
 */
#include "depotrix/documents/posting/PostingOptions.h"

#include "depotrix/shell/session/LoginState.h"

QString operationName(PostingAction action)
{
    return action == PostingAction::Audit ? QStringLiteral("审核通过") : QStringLiteral("取消审核");
}

PostingOptions PostingOptions::fromLogin(const LoginState &login)
{
    PostingOptions options;
    options.priceDecimals = login.priceDecimals;
    options.allowNegativeStock = login.allowNegativeStock;
    options.goodsWord = login.goodsWord;
    options.operatorName = login.currentUserName;
    return options;
}
