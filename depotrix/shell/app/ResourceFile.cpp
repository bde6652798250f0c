/*
 * Copies a compiled-in resource into a file through writeFileAtomically; an unopenable resource or
 * any thrown error gives false.
 */
#include "depotrix/shell/app/ResourceFile.h"

#include "common/AtomicFile.h"

#include <QFile>

bool writeResourceToFile(const QString &resourcePath, const QString &fileName)
{
    try {
        QFile resource(resourcePath);
        if (!resource.open(QIODevice::ReadOnly))
            return false;
        writeFileAtomically(fileName, resource.readAll());
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
