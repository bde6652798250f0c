#pragma once

#include "depotrix/documents/session/LineEntryRules.h"

class Database;
class MessageSink;

// A replenishment list's line entry: goods are looked up without their stock, and goods that are not
// found are only reported ("无符合条件的" + goods term + "！"); the list never offers to add them.
class ReplenishmentRules : public LineEntryRules {
public:
    ReplenishmentRules(Database &db, MessageSink &messages, QString goodsWord)
        : m_db(db), m_messages(messages), m_goodsWord(std::move(goodsWord))
    {
    }

    std::optional<bool> typed(DocumentSession &, int, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QList<GoodsRow>> goodsMatches(DocumentSession &session, const QString &text,
                                                GoodsMatch match) override;
    void goodsFilled(DocumentSession &, int) override {}

private:
    Database &m_db;
    MessageSink &m_messages;
    QString m_goodsWord;
};
