/*
 * Tries kill points one by one until a killed restore leaves only the moved-aside set behind.
 */
#include "testsupport/KilledRestore.h"

#include "testsupport/FileStepKill.h"
#include "testsupport/LimitedChild.h"

#include "common/backup/DatabaseBackup.h"
#include "common/FileReplacement.h"

#include <QFileInfo>

namespace testsupport {

bool killRestoreWhileTheSetIsAside(const QString &backup, const QString &database)
{
    for (int step = 1; step < 20; ++step) {
        const ChildOutcome outcome = runInLimitedChild(qint64(1) << 30, [&] {
            failHardLinks(true);
            killAtFileStep(step);
            DatabaseBackup::restoreSqlite(backup, database);
            return QStringLiteral("restored");
        });
        // A restore that finishes made fewer file steps than step, so no later step can stop it
        // either.
        if (outcome.finished)
            return false;
        if (!QFileInfo::exists(database) && QFileInfo::exists(keptAsideFileName(database)))
            return true;
    }
    return false;
}

} // namespace testsupport
