#include "common/ui/LockWaitWindow.h"

#include "common/SqliteLockWait.h"
#include "common/ui/ProgressWindow.h"

#include <QApplication>
#include <QThread>

void showLockWaitsInAWindow()
{
    showLockWaitsWith([]() -> std::unique_ptr<Progress> {
        // Work on another thread has no window to show it in.
        if (QThread::currentThread() != qApp->thread())
            return nullptr;
        return std::make_unique<ProgressWindow>(QApplication::activeWindow(), QStringLiteral("请稍候"),
                                                QStringLiteral("其他操作员正在修改帐套，正在排队等候..."));
    });
}
