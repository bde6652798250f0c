#include "bench/PeakMemory.h"

#include <QFile>

#include <malloc.h>

namespace {

// A "Name:   1234 kB" line of /proc/self/status.
long long statusKiB(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong();
    return 0;
}

} // namespace

PeakMemory::PeakMemory()
{
    // Heap freed by earlier work would otherwise be reused unseen and hide what this work needs.
    malloc_trim(0);
    m_startKiB = statusKiB("VmRSS");
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5"); // resets VmHWM to the present resident size
}

double PeakMemory::riseMiB() const
{
    const long long peak = statusKiB("VmHWM");
    return peak > m_startKiB ? double(peak - m_startKiB) / 1024.0 : 0.0;
}
