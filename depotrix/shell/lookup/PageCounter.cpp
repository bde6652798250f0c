#include "depotrix/shell/lookup/PageCounter.h"

#include <QAbstractButton>
#include <QLabel>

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

void showPageInfo(QAbstractButton *first, QAbstractButton *prior, QAbstractButton *next, QAbstractButton *last,
                  QLabel *label, int pageSize, int page, int pageCount, int recordCount)
{
    const PageCounter counter = pageCounter(pageSize, page, pageCount, recordCount);
    first->setEnabled(counter.first);
    prior->setEnabled(counter.prior);
    next->setEnabled(counter.next);
    last->setEnabled(counter.last);
    label->setVisible(counter.labelVisible);
    if (counter.labelVisible)
        label->setText(counter.label);
}
