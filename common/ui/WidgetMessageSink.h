/*
 * Declares the QMessageBox-based MessageSink. m_busyDepth counts nested setBusy(true) calls, and
 * m_busy holds the cursor while that count is above zero.
 */
#pragma once

#include "common/MessageSink.h"
#include "common/ui/BusyCursor.h"

#include <memory>

class QWidget;

// Shows QMessageBox dialogs over `parent`.
class WidgetMessageSink : public MessageSink {
public:
    explicit WidgetMessageSink(QWidget *parent = nullptr) : m_parent(parent) {}
    MsgButton show(const Message &message) override;
    void setBusy(bool busy) override;

private:
    QWidget *m_parent;
    std::unique_ptr<BusyCursor> m_busy;
    int m_busyDepth = 0;
};
