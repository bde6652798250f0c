/*
 * Reads and writes the picture dialog's size as the width and height keys of the FormShowPicture
 * section.
 */
#include "depotrix/masterdata/pictures/PictureDialogSize.h"

#include "common/IniFile.h"

namespace {

const QString kSection = QStringLiteral("FormShowPicture");

} // namespace

QSize pictureDialogSize(const IniFile &settings)
{
    const int width = settings.readInteger(kSection, QStringLiteral("width"), 0);
    const int height = settings.readInteger(kSection, QStringLiteral("height"), 0);
    // A missing key reads as 0. Any width up to 511 becomes 512 and any height up to 390 becomes
    // 391, so 600×300 gives 600×391.
    return {width > 511 ? width : 512, height > 390 ? height : 391};
}

// Writes the size as given; the minimum applies only when reading.
void rememberPictureDialogSize(IniFile &settings, QSize size)
{
    settings.writeInteger(kSection, QStringLiteral("width"), size.width());
    settings.writeInteger(kSection, QStringLiteral("height"), size.height());
}
