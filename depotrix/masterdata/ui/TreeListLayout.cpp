/*
 * Arranges a form with its tool bar on top and, below it, a horizontal splitter holding the tree
 * on the left and a column of filter bar, grid and footer on the right.
 */
#include "depotrix/masterdata/ui/TreeListLayout.h"

#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

void layOutTreeList(QWidget *owner, QWidget *toolBar, QTreeWidget *tree, QWidget *filterBar, QWidget *grid,
                    QWidget *footer)
{
    auto *right = new QWidget(owner);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(filterBar);
    rightLayout->addWidget(grid, 1);
    rightLayout->addWidget(footer);

    auto *splitter = new QSplitter(owner);
    splitter->addWidget(tree);
    splitter->addWidget(right);
    // Only the right side grows with the window; the 200 and 800 starting widths are scaled by the
    // splitter to its actual width.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 800});

    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);
}
