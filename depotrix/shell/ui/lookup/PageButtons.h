#pragma once

class QAbstractButton;
class QLabel;

// Applies pageCounter() to a form's page buttons and label.
void showPageInfo(QAbstractButton *first, QAbstractButton *prior, QAbstractButton *next, QAbstractButton *last,
                  QLabel *label, int pageSize, int page, int pageCount, int recordCount);
