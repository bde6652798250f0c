#include "depotrix/shell/values/NumericFieldEntry.h"

#include "depotrix/shell/values/NumericText.h"

#include "common/MessageSink.h"
#include "depotrix/shell/data/CachedDataSet.h"

void checkTypedDecimals(CachedDataSet &dataset, MessageSink &messages)
{
    for (int f = 0; f < dataset.fieldCount(); ++f) {
        const DataField &field = dataset.field(f);
        if (field.kind != FieldKind::Number || field.tag == FieldTag::OwnTextCheck)
            continue;
        // Scale and caption are read when the text comes: the account set's decimals and the
        // operator's captions may be applied to the field after it was hooked.
        dataset.setTextHandler(f, [&dataset, f, &messages](const QString &text) {
            const DataField &now = dataset.field(f);
            return setNumericText(text, now.size, now.caption(), messages);
        });
    }
}
