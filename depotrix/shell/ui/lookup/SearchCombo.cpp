/*
 * Refills the search box with kSearchAll at index 0, so index i ≥ 1 stands for fields[i-1].
 */
#include "depotrix/shell/ui/lookup/SearchCombo.h"

#include <QComboBox>

void fillSearchCombo(QComboBox *combo, const QList<SearchField> &fields)
{
    combo->clear();
    combo->addItem(kSearchAll);
    for (const SearchField &field : fields)
        combo->addItem(field.caption);
    combo->setCurrentIndex(0);
}
