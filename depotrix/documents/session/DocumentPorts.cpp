/*
 * Narrows a goods match list to one item: an empty or single list needs no question, and several
 * go to the UI port.
 */
#include "depotrix/documents/session/DocumentPorts.h"

#include <algorithm>

std::optional<GoodsRow> pickOneGoods(DocumentUiPort &ui, const QList<GoodsRow> &matches)
{
    if (matches.size() <= 1)
        return matches.isEmpty() ? std::nullopt : std::optional<GoodsRow>(matches.first());
    const std::optional<QString> chosen = ui.chooseAmongGoods(matches);
    if (!chosen)
        return std::nullopt;
    const auto found = std::find_if(matches.begin(), matches.end(),
                                    [&](const GoodsRow &g) { return g.code == *chosen; });
    // The chosen code is looked up again in the list, so a code not in it gives nothing, just as a
    // cancel does.
    return found == matches.end() ? std::nullopt : std::optional<GoodsRow>(*found);
}
