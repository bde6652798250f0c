#pragma once

#include <QString>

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
