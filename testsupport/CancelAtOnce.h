#pragma once

#include "common/Progress.h"

namespace testsupport {

// The user cancels at the first report of progress.
class CancelAtOnce : public Progress {
public:
    bool advance(qint64, qint64) override
    {
        ++asked;
        return false;
    }
    int asked = 0;
};

} // namespace testsupport
