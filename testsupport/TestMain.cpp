#include "QtWarnings.h"

#include <QApplication>

#include <gtest/gtest.h>

// Widget tests need an application object; offscreen keeps them free of any display.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    testsupport::failTestsOnQtWarnings();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
