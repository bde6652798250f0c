/*
 * Replaces rename and link for the whole process. Each call passes atFileStep, which counts it
 * toward a SIGKILL and runs the test's action, and then calls the next definition found with
 * RTLD_NEXT. The setters below only store the counter, flag and action that these replacements
 * read.
 */
#include "testsupport/FileStepKill.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <dlfcn.h>
#include <unistd.h>

namespace {

std::atomic<int> stepsToKill{0};
std::atomic<bool> linksFail{false};
std::function<void(testsupport::FileStep)> &stepAction()
{
    static std::function<void(testsupport::FileStep)> action;
    return action;
}

void atFileStep(testsupport::FileStep step)
{
    // The check for a count above 0 keeps a counter that is off from going negative. For example,
    // killAtFileStep(2) lets the first step through and kills the process at the second, before
    // the real call.
    if (stepsToKill.load() > 0 && --stepsToKill == 0)
        ::raise(SIGKILL);
    if (stepAction())
        stepAction()(step);
}

template <typename Function>
Function real(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

namespace testsupport {

void killAtFileStep(int step)
{
    stepsToKill = step;
}

void failHardLinks(bool fail)
{
    linksFail = fail;
}

void beforeFileStep(std::function<void(FileStep)> action)
{
    stepAction() = std::move(action);
}

} // namespace testsupport

// The test program's own rename and link stand in front of the C library's for every library it loads.
extern "C" int rename(const char *from, const char *to) noexcept
{
    static const auto next = real<int (*)(const char *, const char *)>("rename");
    atFileStep(testsupport::FileStep::Rename);
    return next(from, to);
}

extern "C" int link(const char *from, const char *to) noexcept
{
    static const auto next = real<int (*)(const char *, const char *)>("link");
    atFileStep(testsupport::FileStep::HardLink);
    // Checked after atFileStep, so a link that fails still counts as a step.
    if (linksFail) {
        errno = EPERM;
        return -1;
    }
    return next(from, to);
}
