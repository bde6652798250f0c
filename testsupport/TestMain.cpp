#include "QtWarnings.h"
#include "common/PasswordHash.h"
#include "testsupport/TestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

// Widget tests need an application object; offscreen keeps them free of any display.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    testsupport::failTestsOnQtWarnings();
    QApplication app(argc, argv);
    // Logins and password changes run in many tests; at the program's iteration count each would
    // take most of a second. The hashes still go through the same marker with this lower count.
    setPasswordHashIterations(testsupport::kTestPasswordHashIterations);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
