#pragma once

namespace testsupport {

// For a child process of a test (runInLimitedChild): from this call on, the `step`-th rename or hard
// link of a file in this process kills it with SIGKILL just before it happens, as a power cut or kill -9
// would at that moment. 0 turns it off. Every rename and link of the process counts, whichever library
// makes it (std::filesystem, QSaveFile).
void killAtFileStep(int step);

} // namespace testsupport
