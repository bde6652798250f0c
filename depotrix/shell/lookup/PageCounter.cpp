/*
 * Turns the paging state into the label text and the enabled state of the four page buttons; a
 * page size of 0 means unpaged and hides everything.
 */
#include "depotrix/shell/lookup/PageCounter.h"

PageCounter pageCounter(int pageSize, int page, int pageCount, int recordCount)
{
    PageCounter counter;
    if (pageSize == 0)
        return counter;
    counter.labelVisible = true;
    counter.label = QStringLiteral("第%1页 共%2页 记录总数：%3").arg(page).arg(pageCount).arg(recordCount);
    if (pageCount <= 1)
        return counter;
    const bool notFirst = page > 1;
    const bool notLast = page < pageCount;
    counter.first = counter.prior = notFirst;
    counter.next = counter.last = notLast;
    return counter;
}
