#pragma once

#include <QString>

#include <functional>

class Database;
class MessageSink;

// "<goods word>资料检测": looks for goods codes that tables use but the goods table (BM_SP) lacks, and
// for bar codes that several goods share.
class GoodsDataCheck {
public:
    using LineSink = std::function<void(const QString &line)>;
    using Progress = std::function<void(int done, int total)>;

    GoodsDataCheck(Database &db, MessageSink &messages, QString goodsWord)
        : m_db(db), m_messages(messages), m_goodsWord(std::move(goodsWord))
    {
    }

    // Writes the report line by line and ends with "检测完成！". Every table the catalogue lists with
    // a column SPBM is looked at, except those missing from this database; a table with SPMC shows the
    // names too. Empty bar codes are no duplicates. A database error is told and ends the run (false).
    bool run(const LineSink &line, const Progress &progress = {});

private:
    void checkTable(const QString &table, const LineSink &line);
    void checkBarcodes(const LineSink &line);

    Database &m_db;
    MessageSink &m_messages;
    QString m_goodsWord;
};
