#pragma once

class QTreeWidget;
class QWidget;

// The layout of a list beside its category tree: the tool bar on top; below it the tree and, to its
// right, the filter bar, the grid and the footer. The grid takes the room.
void layOutTreeList(QWidget *owner, QWidget *toolBar, QTreeWidget *tree, QWidget *filterBar, QWidget *grid,
                    QWidget *footer);
