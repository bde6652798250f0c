/*
 * Turns goods dialog answers into document lines. matchRows builds a read-only table for the
 * matches list, and its rows are appended in the order of the matches, so a chosen row index maps
 * straight back to a GoodsRow. Picked codes go into the lines one at a time through the session's
 * LineEntry.
 */
#include "depotrix/documents/session/GoodsPicking.h"

#include "depotrix/documents/session/DocumentSession.h"
#include "depotrix/masterdata/GoodsChoosers.h"
#include "depotrix/shell/catalogue/StoredNames.h"

namespace {

// The goods columns the matches list needs, named as in BM_SP so that it labels them itself.
void matchRows(const QList<GoodsRow> &matches, CachedDataSet &rows)
{
    for (const char *name : {col::BM, col::TM, col::MC, col::SX01, col::SX02, col::SX03, col::SX04, col::JLDW})
        rows.addField({.name = QString::fromLatin1(name)});
    rows.addField({.name = col::DJ, .kind = FieldKind::Number, .size = 4});
    rows.setReadOnly(true);
    for (const GoodsRow &goods : matches) {
        rows.appendTransientRow({goods.code, goods.barcode, goods.name, goods.attributes[0], goods.attributes[1],
                                 goods.attributes[2], goods.attributes[3], goods.unit,
                                 QVariant::fromValue(goods.price)});
    }
}

} // namespace

std::optional<QString> chooseAmongGoodsRows(GoodsChoosers &choosers, const QList<GoodsRow> &matches)
{
    CachedDataSet rows;
    matchRows(matches, rows);
    int row = 0;
    // A row index outside the matches yields nothing, so an answer from the dialog never reads
    // past the list.
    if (choosers.showGoodsMatches(rows, row) || row < 0 || row >= matches.size())
        return std::nullopt;
    return matches.at(row).code;
}

std::optional<QString> addGoodsInPicker(GoodsChoosers &choosers)
{
    QStringList list{QStringLiteral("1"), QStringLiteral("0")};
    if (!choosers.chooseGoods(list) || list.isEmpty() || list.first().trimmed().isEmpty())
        return std::nullopt;
    return list.first();
}

int fillPickedGoods(DocumentSession &session, const QStringList &codes, int row)
{
    // last stays -1 until a code is filled, so the codes before that keep targeting `row`.
    // Example: codes A, B, C with A not taken: B goes into `row`, C into a new line, and C's line
    // is returned.
    int last = -1;
    for (const QString &code : codes) {
        // After a line was filled the next code goes to a new line; a code not taken leaves none.
        const int filled = session.lineEntry().fillGoods(code, LineEntry::FillMode::Picked, last >= 0 ? -1 : row).row;
        if (filled >= 0)
            last = filled;
    }
    return last;
}

int pickGoods(DocumentSession &session, GoodsChoosers &choosers, int row)
{
    // Nothing is picked into a closed or audited document, and a cancelled picker leaves the lines
    // unchanged.
    if (!session.isOpen() || session.isAudited())
        return -1;
    QStringList list;
    if (!choosers.chooseGoods(list))
        return -1;
    return fillPickedGoods(session, list, row);
}
