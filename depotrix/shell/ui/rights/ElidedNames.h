#pragma once

#include <QComboBox>

class QListWidget;

// Employee and group names can be long: the rights editor shows them cut with "…" to the width it
// has, rather than widening its left column or scrolling it sideways.

// A combo box whose shown text is elided to the box's width; the whole text is its tool tip.
class ElidingComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ElidingComboBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Makes every row of the list as wide as the list, so that long texts are elided instead of
// scrolling it sideways.
void elideListRows(QListWidget *list);
