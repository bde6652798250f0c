#pragma once

#include <QString>

struct LoginState;

// Audit takes a document's lines into stock; cancelling the audit takes them out again.
enum class PostingAction { Audit, Cancel };

// "审核通过" or "取消审核": the word every message of the action begins with.
QString operationName(PostingAction action);

// What posting needs to know about the session and the account set's options.
struct PostingOptions {
    int priceDecimals = 0;           // places of the average cost CBJJ
    bool allowNegativeStock = false; // GG_XTBL.ALLOW_FKC
    QString goodsWord = QStringLiteral("货品");
    QString operatorName; // written into the header's SHR

    static PostingOptions fromLogin(const LoginState &login);
};
