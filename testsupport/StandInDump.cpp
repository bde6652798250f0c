/*
 * Writes an executable bash script named pg_dump. It closes inherited descriptors above 2, records
 * its pid, writes "partial" to its --file target, prints one progress line and sleeps for 30
 * seconds. processRuns checks a pid through /proc.
 */
#include "testsupport/StandInDump.h"

#include <QDir>
#include <QFile>

namespace testsupport {

QString writeSlowPgDump(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("pg_dump"));
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    script.write(
        QStringLiteral(
            "#!/bin/bash\n"
            "for fd in $(ls /proc/$$/fd); do [ \"$fd\" -gt 2 ] && [ \"$fd\" -lt 255 ] && eval \"exec $fd>&-\"; done\n"
            "echo $$ > '%1/pid'\n"
            "for a in \"$@\"; do case \"$a\" in --file=*) printf partial > \"${a#--file=}\";; esac; done\n"
            "echo 'pg_dump: dumping contents of table \"public.stock\"' >&2\n"
            "exec sleep 30\n")
            .arg(folder)
            .toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype afterName = line.lastIndexOf(')');
    // The state comes after the last ')' because the name may hold spaces or parentheses. For
    // example, "12 (sleep) S" gives S, and Z counts as ended.
    return afterName >= 0 && line.mid(afterName + 2, 1) != "Z";
}

} // namespace testsupport
