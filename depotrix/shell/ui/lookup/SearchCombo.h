#pragma once

#include "depotrix/shell/lookup/SearchFilter.h"

class QComboBox;

// "全部" and the fields, the first selected.
void fillSearchCombo(QComboBox *combo, const QList<SearchField> &fields);
