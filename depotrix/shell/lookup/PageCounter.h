#pragma once

#include <QString>

class QAbstractButton;
class QLabel;

// What the page label and the four page buttons (first, prior, next, last) show.
struct PageCounter {
    QString label;
    bool labelVisible = false;
    bool first = false;
    bool prior = false;
    bool next = false;
    bool last = false;
};

PageCounter pageCounter(int pageSize, int page, int pageCount, int recordCount);

// Applies pageCounter() to a form's controls.
void showPageInfo(QAbstractButton *first, QAbstractButton *prior, QAbstractButton *next, QAbstractButton *last,
                  QLabel *label, int pageSize, int page, int pageCount, int recordCount);
