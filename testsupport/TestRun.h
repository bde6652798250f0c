#pragma once

namespace testsupport {

// What every test program's main does around its application object (a QGuiApplication for the logic,
// a QApplication for the windows): offscreen unless told otherwise, Qt warnings fail the running test.
void prepareTestRun();
// Runs the tests once the application object is there.
int runTests(int &argc, char **argv);

} // namespace testsupport
