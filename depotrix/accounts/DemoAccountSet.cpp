/*
 * Builds and registers the demonstration account set when the registry is empty. AccountSetSetup
 * runs through a QuietSink, so the build's warnings and questions stay hidden. At most one failure
 * message reaches the user, carrying the last hidden text or the thrown error.
 */
#include "depotrix/accounts/DemoAccountSet.h"

#include "depotrix/accounts/AccountSetSetup.h"

#include "depotrix/shell/app/DataModule.h"

#include <QFileInfo>

namespace {

// Keeps what the build says instead of showing it, and declines every question; the user still sees
// that it is busy.
class QuietSink : public MessageSink {
public:
    explicit QuietSink(MessageSink &shown) : m_shown(shown) {}
    // Each question is answered No and only the last text is kept. The password prompt given below
    // always cancels, so no existing set is ever rebuilt.
    MsgButton show(const Message &message) override
    {
        last = message.text;
        return MsgNo;
    }
    void setBusy(bool busy) override { m_shown.setBusy(busy); }
    QString last;

private:
    MessageSink &m_shown;
};

} // namespace

bool createDemoAccountSetWhenEmpty(DataModule &dm, Progress *progress)
{
    try {
        // Any registered row means the registry is left untouched.
        if (!AccountSetRegistry::accountSets(dm.registry()).isEmpty())
            return true;
        AccountSet set = AccountSetSetup::newRow(0, QDate::currentDate());
        set.name = QStringLiteral("演示帐套");
        set.fileName = QStringLiteral("demo");
        set.isDefault = true;
        set.detail = QStringLiteral("程序自带的演示数据");
        QuietSink quiet(dm.messages());
        AccountSetSetup setup(dm.programFolder(), dm.registry(), quiet, [](const QString &) { return std::nullopt; });
        setup.setProgress(progress);
        const std::optional<QString> path = setup.sqliteFile(set, false);
        // An existing demo file is registered without a rebuild; only a missing file is built.
        if (!path || (!QFileInfo::exists(*path) && !setup.createSqlite(set, true))) {
            dm.messages().failure(QStringLiteral("创建演示帐套"), quiet.last);
            return false;
        }
        AccountSetRegistry::addAccountSet(dm.registry(), set);
        return true;
    } catch (const std::exception &e) {
        dm.messages().failure(QStringLiteral("创建演示帐套"), errorText(e));
        return false;
    }
}
