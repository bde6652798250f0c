#include "testsupport/TestRun.h"

#include <QGuiApplication>

// Logic tests need fonts and painting, but no widgets.
int main(int argc, char **argv)
{
    testsupport::prepareTestRun();
    QGuiApplication app(argc, argv);
    return testsupport::runTests(argc, argv);
}
