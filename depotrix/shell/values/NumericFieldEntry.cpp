#include "NumericFieldEntry.h"

#include "NumericText.h"

#include "common/MessageSink.h"
#include "depotrix/shell/grid/CachedDataSet.h"

void HookBcdSetText(CachedDataSet &dataset, MessageSink &messages)
{
    for (int f = 0; f < dataset.fieldCount(); ++f) {
        const DataField &field = dataset.field(f);
        if (field.kind != FieldKind::Number || field.tag >= 2)
            continue;
        const int scale = field.size;
        const QString caption = field.caption();
        dataset.setTextHandler(f, [scale, caption, &messages](const QString &text) {
            return setNumericText(text, scale, caption, messages);
        });
    }
}
