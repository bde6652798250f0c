#pragma once

#include "depotrix/masterdata/composition/CompositionEditor.h"

class DataModule;
class QWidget;

// The modal split or assembly definition of one goods item (the goods form and the split and
// assembly documents open it): the definition rows in a grid with a navigator, Ctrl+Enter opens the
// goods picker for the current row.
void showCompositionDialog(DataModule &dm, CompositionKind kind, const QString &goodsCode, QWidget *parent);
