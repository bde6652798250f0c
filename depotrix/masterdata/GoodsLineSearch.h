#pragma once

#include <QString>

#include <optional>

class CachedDataSet;
class MessageSink;

// Finds the lines of a document that hold one goods code: from the first line, then onward from
// the line after the current one, offering to start over at the end. A changed code starts from
// the first line again.
//
//     GoodsLineSearch search(lines, messages, state.goodsWord);
//     search.setCode("01010001");
//     if (const auto line = search.search(currentLine)) grid.setCurrentRow(*line);
class GoodsLineSearch {
public:
    GoodsLineSearch(const CachedDataSet &lines, MessageSink &messages, QString goodsWord);

    const QString &code() const { return m_code; }
    void setCode(const QString &code);
    bool searchesFromStart() const { return m_fromStart; }
    // "从开始处搜索[&S]" before the first find, "搜索下一处[&N]" after it.
    QString buttonCaption() const;

    // The next line holding the code, after telling the user when there is none; the code is
    // cleared when it is nowhere among the lines.
    std::optional<int> search(int currentLine);

private:
    std::optional<int> findFrom(int line) const;

    const CachedDataSet &m_lines;
    MessageSink &m_messages;
    QString m_goodsWord;
    QString m_code;
    bool m_fromStart = true;
};
