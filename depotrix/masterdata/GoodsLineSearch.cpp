/*
 * Searches a document's lines for one goods code using a two-state cursor. While m_fromStart is
 * true, the next search scans from the first line; after a hit it is cleared and searches continue
 * past the current line. setCode, or a miss over every line, puts the cursor back at the start,
 * and a miss also clears the code.
 */
#include "depotrix/masterdata/GoodsLineSearch.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CachedDataSet.h"

#include "common/MessageSink.h"
#include "common/NoticeCaption.h"

namespace {
}

GoodsLineSearch::GoodsLineSearch(const CachedDataSet &lines, MessageSink &messages, QString goodsWord)
    : m_lines(lines), m_messages(messages), m_goodsWord(std::move(goodsWord))
{
}

void GoodsLineSearch::setCode(const QString &code)
{
    m_code = code;
    m_fromStart = true;
}

QString GoodsLineSearch::buttonCaption() const
{
    return m_fromStart ? QStringLiteral("从开始处搜索[&S]") : QStringLiteral("搜索下一处[&N]");
}

std::optional<int> GoodsLineSearch::findFrom(int line) const
{
    for (int row = qMax(0, line); row < m_lines.rowCount(); ++row)
        if (m_lines.text(row, col::SPBM) == m_code)
            return row;
    return std::nullopt;
}

std::optional<int> GoodsLineSearch::search(int currentLine)
{
    if (m_code.isEmpty()) {
        m_messages.warn(QStringLiteral("请先选择") + m_goodsWord + QStringLiteral("！"), kNoticeCaption);
        return std::nullopt;
    }
    // Continuing from the line after the current one. If the user declines to start over at the
    // end, nothing is returned and the cursor state is unchanged.
    if (!m_fromStart) {
        if (const std::optional<int> found = findFrom(currentLine + 1))
            return found;
        if (!m_messages.confirm(QStringLiteral("已到结尾，没有搜索到该") + m_goodsWord
                                + QStringLiteral("。是否从开始处搜索？")))
            return std::nullopt;
    }
    if (const std::optional<int> found = findFrom(0)) {
        m_fromStart = false;
        return found;
    }
    m_messages.info(QStringLiteral("没有搜索到该") + m_goodsWord + QStringLiteral("！"), kNoticeCaption);
    // A code found nowhere is cleared, which also resets the cursor to the start.
    setCode({});
    return std::nullopt;
}
