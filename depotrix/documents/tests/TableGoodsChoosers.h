#pragma once

#include "depotrix/masterdata/GoodsChoosers.h"
#include "depotrix/shell/data/CachedDataSet.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace documentstest {

// Answers the goods dialogs from queues and records what they were asked; an empty queue cancels.
class TableGoodsChoosers : public GoodsChoosers {
public:
    bool chooseGoods(QStringList &list) override { return answer(list, pickerOptions, pickerAnswers); }
    bool chooseGoodsWithStock(QStringList &list) override { return answer(list, stockOptions, stockAnswers); }
    bool showGoodsMatches(CachedDataSet &matches, int &row) override
    {
        QStringList shown;
        for (int r = 0; r < matches.rowCount(); ++r)
            shown << matches.text(r, QStringLiteral("BM")) + QStringLiteral(" ")
                         + matches.text(r, QStringLiteral("MC"));
        shownMatches.append(shown);
        if (matchAnswers.isEmpty())
            return true;
        row = matchAnswers.takeFirst();
        return false;
    }
    void showSearchGoods(CachedDataSet &lines, int &currentLine, bool stocktake) override
    {
        searches.append({currentLine, stocktake});
        if (searchAnswer)
            searchAnswer(lines, currentLine);
    }

    QList<QStringList> pickerOptions, stockOptions;           // the lists the pickers were opened with
    QList<QStringList> pickerAnswers, stockAnswers;           // the codes each picker returns
    QList<QStringList> shownMatches;                          // "code name" of each row offered
    QList<int> matchAnswers;                                  // the row chosen among the matches
    QList<std::pair<int, bool>> searches;                     // the line each search started on, stocktake or not
    std::function<void(CachedDataSet &, int &)> searchAnswer; // what the user does in the search

private:
    static bool answer(QStringList &list, QList<QStringList> &options, QList<QStringList> &answers)
    {
        options.append(list);
        list.clear();
        if (answers.isEmpty())
            return false;
        list = answers.takeFirst();
        return true;
    }
};

} // namespace documentstest
