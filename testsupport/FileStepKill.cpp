#include "testsupport/FileStepKill.h"

#include <atomic>
#include <csignal>
#include <cstdio>

#include <dlfcn.h>
#include <unistd.h>

namespace {

std::atomic<int> stepsToKill{0};

void beforeFileStep()
{
    if (stepsToKill.load() > 0 && --stepsToKill == 0)
        ::raise(SIGKILL);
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

} // namespace testsupport

// The test program's own rename and link stand in front of the C library's for every library it loads.
extern "C" int rename(const char *from, const char *to) noexcept
{
    static const auto next = real<int (*)(const char *, const char *)>("rename");
    beforeFileStep();
    return next(from, to);
}

extern "C" int link(const char *from, const char *to) noexcept
{
    static const auto next = real<int (*)(const char *, const char *)>("link");
    beforeFileStep();
    return next(from, to);
}
