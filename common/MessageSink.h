#pragma once

#include <QString>

// Logic reports to the user through this interface, so it runs and is tested without a display.
enum class MsgIcon { None, Information, Warning, Critical, Question };

enum MsgButton : int {
    MsgNone = 0,
    MsgOk = 0x1,
    MsgCancel = 0x2,
    MsgYes = 0x4,
    MsgNo = 0x8,
    MsgRetry = 0x10,
    MsgIgnore = 0x20,
    MsgAbort = 0x40,
};

struct Message {
    QString text;
    QString caption = QStringLiteral("提示");
    MsgIcon icon = MsgIcon::Information;
    int buttons = MsgOk;
    MsgButton defaultButton = MsgNone;
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Returns the button the user chose (the Cancel/No button when the box is closed).
    virtual MsgButton show(const Message &message) = 0;

    void info(const QString &text, const QString &caption = QStringLiteral("提示"));
    void warn(const QString &text, const QString &caption = QStringLiteral("提示"));
    // "<operation>失败！原因：<reason>" with a warning icon.
    void failure(const QString &operation, const QString &reason, const QString &caption = QStringLiteral("提示"));
    // Yes/No with No preselected; true for Yes.
    bool confirm(const QString &text, const QString &caption = QStringLiteral("提示"));
    // Long work begins (true) or ends (false); a window shows the hourglass meanwhile.
    virtual void setBusy(bool) {}
};

// Marks the work of its lifetime as long, also when the work throws.
class BusyScope {
public:
    explicit BusyScope(MessageSink &messages) : m_messages(messages) { m_messages.setBusy(true); }
    ~BusyScope() { m_messages.setBusy(false); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    MessageSink &m_messages;
};
