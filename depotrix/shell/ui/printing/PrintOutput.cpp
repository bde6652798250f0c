/*
 * Sends a laid-out report either to the modal preview dialog or straight to the shared printer,
 * and confirms a direct print with a notice.
 */
#include "depotrix/shell/ui/printing/PrintOutput.h"

#include "depotrix/shell/ui/printing/PrintPreview.h"

#include "common/MessageSink.h"
#include "common/NoticeCaption.h"

void outputReport(const LaidOutReport &report, bool preview, MessageSink &messages, QWidget *parent)
{
    if (preview) {
        previewReport(report, sharedPrinter(), parent);
        return;
    }
    printReport(report, sharedPrinter());
    messages.info(QStringLiteral("打印完成！"), kNoticeCaption);
}
