#pragma once

#include <functional>

namespace testsupport {

// For a child process of a test (runInLimitedChild): from this call on, the `step`-th rename or hard
// link of a file in this process kills it with SIGKILL just before it happens, as a power cut or kill -9
// would at that moment. 0 turns it off. Every rename and link of the process counts, whichever library
// makes it (std::filesystem, QSaveFile).
void killAtFileStep(int step);

// From this call on, every hard link this process makes fails (EPERM), as on a file system that has
// none (FAT, exFAT, some shares). The failed link still counts as a file step.
void failHardLinks(bool fail);

enum class FileStep { Rename, HardLink };

// Runs `action` just before each rename or hard link this process makes (after killAtFileStep's
// count): a test lets another process act at that moment, or holds this one up there. An empty action
// turns it off.
void beforeFileStep(std::function<void(FileStep)> action);

} // namespace testsupport
