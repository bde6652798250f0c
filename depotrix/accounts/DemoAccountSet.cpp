#include "depotrix/accounts/DemoAccountSet.h"

#include "depotrix/accounts/AccountSetSetup.h"

#include "depotrix/shell/app/DataModule.h"

#include <QFileInfo>

namespace {

// Keeps what the build says instead of showing it, and declines every question.
class QuietSink : public MessageSink {
public:
    MsgButton show(const Message &message) override
    {
        last = message.text;
        return MsgNo;
    }
    QString last;
};

} // namespace

bool createDemoAccountSetWhenEmpty(DataModule &dm)
{
    try {
        if (!AccountSetRegistry::accountSets(dm.registry()).isEmpty())
            return true;
        AccountSet set = AccountSetSetup::newRow(0, QDate::currentDate());
        set.name = QStringLiteral("演示帐套");
        set.fileName = QStringLiteral("demo");
        set.isDefault = true;
        set.detail = QStringLiteral("程序自带的演示数据");
        QuietSink quiet;
        AccountSetSetup setup(dm.programFolder(), dm.registry(), quiet, [](const QString &) { return std::nullopt; });
        const std::optional<QString> path = setup.sqliteFile(set, false);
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
