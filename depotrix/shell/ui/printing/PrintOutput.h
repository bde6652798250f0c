#pragma once

#include "depotrix/shell/printing/ReportLayout.h"

class MessageSink;
class QWidget;

// A laid-out template as its print format asks, on the shared printer: in the preview window, or
// printed at once and then "打印完成！".
void outputReport(const LaidOutReport &report, bool preview, MessageSink &messages, QWidget *parent);
