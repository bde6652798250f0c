#include "testsupport/QtWarnings.h"
#include "common/PasswordHash.h"
#include "testsupport/TestSupport.h"
#include "depotrix/shell/excel/XlsReader.h"

#ifdef DEPOTRIX_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include <gtest/gtest.h>

// Tests need an application object (window tests a QApplication); offscreen keeps them free of any display.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    testsupport::failTestsOnQtWarnings();
    TestApplication app(argc, argv);
    // Logins and password changes run in many tests; at the program's iteration count each would
    // take most of a second. The hashes still go through the same marker with this lower count.
    setPasswordHashIterations(testsupport::kTestPasswordHashIterations);
    setXlsReaderProgram(QStringLiteral(DEPOTRIX_XLSREADER));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
