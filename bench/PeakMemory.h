#pragma once

// How much a piece of work raises the resident memory of this process at its highest: the peak mark
// of Linux (VmHWM) is reset to the present size before the work, after freed heap has been handed
// back, so the rise is what the work itself holds at once. 0 where /proc does not tell.
class PeakMemory {
public:
    // Resets the peak mark; the rise is measured from here.
    PeakMemory();
    // The peak resident size since construction less the size at construction, in MiB.
    double riseMiB() const;

private:
    long long m_startKiB = 0;
};
