/*
 * The callback's returned number is written back as is, even when empty, so an emptied box clears
 * the remembered number.
 */
#include "depotrix/documents/orders/RememberedReplenishment.h"

#include "common/IniFile.h"

namespace {

const QString kSection = QStringLiteral("CKD");
const QString kKey = QStringLiteral("ID_BHD");

} // namespace

void showRememberedReplenishment(IniFile &settings, const std::function<QString(const QString &number)> &show)
{
    const QString last = show(settings.readString(kSection, kKey));
    settings.writeString(kSection, kKey, last);
}
