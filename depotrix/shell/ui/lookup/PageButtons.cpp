/*
 * Copies paging decisions onto a form's widgets: pageCounter() works out which of the four buttons
 * act, whether the label shows and its text, and this function only applies those choices.
 */
#include "depotrix/shell/ui/lookup/PageButtons.h"

#include "depotrix/shell/lookup/PageCounter.h"

#include <QAbstractButton>
#include <QLabel>

void showPageInfo(QAbstractButton *first, QAbstractButton *prior, QAbstractButton *next, QAbstractButton *last,
                  QLabel *label, int pageSize, int page, int pageCount, int recordCount)
{
    const PageCounter counter = pageCounter(pageSize, page, pageCount, recordCount);
    first->setEnabled(counter.first);
    prior->setEnabled(counter.prior);
    next->setEnabled(counter.next);
    last->setEnabled(counter.last);
    label->setVisible(counter.labelVisible);
    // A hidden label keeps its old text, which is rewritten only while the label is visible.
    if (counter.labelVisible)
        label->setText(counter.label);
}
