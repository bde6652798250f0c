#include "testsupport/TestRun.h"

#include <QApplication>

// Window tests run in a QApplication.
int main(int argc, char **argv)
{
    testsupport::prepareTestRun();
    QApplication app(argc, argv);
    return testsupport::runTests(argc, argv);
}
