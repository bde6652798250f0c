/*
 * Adapts and provides the navigator start page. applyGoodsWord walks every <a>…</a> element with
 * one regular expression, copies the text between links unchanged, and passes each link's inner
 * HTML to replaceFirstInText. That function swaps only the first occurrence that lies outside a
 * tag. ensureNavigatorPage makes sure the page file exists in the program folder before anything
 * reads it.
 */
#include "depotrix/shell/mainwindow/NavigatorPage.h"

#include "depotrix/shell/app/ResourceFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

const QString kGoods = QStringLiteral("货品");

// Replaces the first "货品" that stands in text, not inside a tag.
QString replaceFirstInText(const QString &inner, const QString &replacement)
{
    // A character-by-character scan where '<' opens a tag and '>' closes it, so in "<b
    // title=货品>货品</b>" the attribute is skipped and only the text is replaced; with no occurrence
    // the inner HTML comes back unchanged.
    bool inTag = false;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner[i];
        if (c == u'<')
            inTag = true;
        else if (c == u'>')
            inTag = false;
        else if (!inTag && inner.mid(i, kGoods.size()) == kGoods)
            return inner.left(i) + replacement + inner.mid(i + kGoods.size());
    }
    return inner;
}

} // namespace

QString applyGoodsWord(const QString &html, const QString &goodsWord)
{
    // An empty word, or the word already on the page, returns the page as it is without running
    // the pattern.
    if (goodsWord.isEmpty() || goodsWord == kGoods)
        return html;
    static const QRegularExpression link(QStringLiteral("(<a\\b[^>]*>)(.*?)(</a\\s*>)"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    const QString escaped = goodsWord.toHtmlEscaped();
    QString result;
    qsizetype last = 0;
    for (auto it = link.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        result += html.mid(last, m.capturedStart() - last);
        result += m.captured(1) + replaceFirstInText(m.captured(2), escaped) + m.captured(3);
        last = m.capturedEnd();
    }
    result += html.mid(last);
    return result;
}

QString ensureNavigatorPage(const QString &programFolder)
{
    const QString page = QDir(programFolder).filePath(QStringLiteral("Navigator/index.htm"));
    // A read-only program folder only costs the navigator page.
    if (!QFile::exists(page))
        writeResourceToFile(QStringLiteral(":/navigator/index.htm"), page);
    return page;
}
