/*
 * Looks goods up by text and match mode, and warns through the message sink when none match. The
 * empty list is still returned as a result rather than as no result.
 */
#include "depotrix/documents/orders/ReplenishmentRules.h"

#include "common/MessageSink.h"

std::optional<QList<GoodsRow>> ReplenishmentRules::goodsMatches(DocumentSession &, const QString &text,
                                                                GoodsMatch match)
{
    const QList<GoodsRow> matches = findGoods(m_db, text, match);
    if (matches.isEmpty())
        m_messages.warn(QStringLiteral("无符合条件的") + m_goodsWord + QStringLiteral("！"));
    return matches;
}
