#include "testsupport/TestRun.h"

#include "common/PasswordHash.h"
#include "testsupport/QtWarnings.h"
#include "testsupport/TestSupport.h"

#include <QtGlobal>

#include <gtest/gtest.h>

namespace testsupport {

void prepareTestRun()
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    failTestsOnQtWarnings();
}

int runTests(int &argc, char **argv)
{
    // Logins and password changes run in many tests; at the program's iteration count each would
    // take most of a second. The hashes still go through the same marker with this lower count.
    setPasswordHashIterations(kTestPasswordHashIterations);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace testsupport
