#include "beaconry/StartupSwitches.h"

bool hasAutoSwitch(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (arg.size() == 5 && QStringLiteral("-/\\").contains(arg[0])
            && arg.mid(1).compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
