#pragma once

#include <QSize>

class IniFile;

// The picture dialog opens at the size the user last gave it (Default.ini [FormShowPicture] width
// and height), never smaller than 512 × 391; the size is written back only after the user resized it.
QSize pictureDialogSize(const IniFile &settings);
void rememberPictureDialogSize(IniFile &settings, QSize size);
