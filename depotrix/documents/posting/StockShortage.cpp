/*
 * Builds the exception's message and its stored list from the refused lines, both sorted by line
 * number.
 */
#include "depotrix/documents/posting/StockShortage.h"

#include <algorithm>

namespace {

QList<RefusedLine> inLineOrder(QList<RefusedLine> lines)
{
    std::stable_sort(lines.begin(), lines.end(),
                     [](const RefusedLine &a, const RefusedLine &b) { return a.lineNumber < b.lineNumber; });
    return lines;
}

QString messageOf(const QList<RefusedLine> &lines, const QString &advice)
{
    QString message;
    // A single refusal keeps its reason as written, "当前行" included.
    if (lines.size() == 1) {
        message = lines.first().reason;
    } else {
        QStringList told;
        for (const RefusedLine &line : lines) {
            QString reason = line.reason;
            const qsizetype current = reason.indexOf(QStringLiteral("当前行"));
            if (current >= 0)
                reason.replace(current, 3, QStringLiteral("第%1行").arg(line.lineNumber));
            told << reason;
        }
        message = told.join(QStringLiteral("\r\n"));
    }
    if (!advice.isEmpty())
        message += QStringLiteral("\r\n\r\n") + advice;
    return message;
}

} // namespace

// The base is built before the members, so it still reads the whole `lines` before the member
// initializer moves it away.
StockShortage::StockShortage(QList<RefusedLine> lines, QString advice)
    : std::runtime_error(messageOf(inLineOrder(lines), advice).toStdString()), m_lines(inLineOrder(std::move(lines))),
      m_advice(std::move(advice))
{
}
