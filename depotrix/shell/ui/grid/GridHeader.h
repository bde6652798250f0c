#pragma once

#include <QHeaderView>

// Column titles of the grid. A title "A|B" is drawn on two rows: B under A, and neighbouring columns
// with the same A share one upper cell. Title colour and alignment come from the model.
class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget *parent = nullptr);

    // True when some title has two rows; the header is then twice as high.
    bool hasTwoRows() const;
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    QString titleOf(int logicalIndex) const;
    QString upperOf(int logicalIndex) const;
    void paintCell(QPainter *painter, const QRect &rect, int logicalIndex, const QString &text,
                   bool withSortIndicator) const;
};
