#pragma once

#include <QString>

// Where goods pictures lie when they are kept as files: the folder "Picture" of the program folder,
// one file per goods item. Names stored in SP_PIC.FileName come from a shared account set, so they are
// only ever read as names inside that folder; a stored full path or ".." cannot reach any other file.

// <programFolder>/Picture
QString pictureFolder(const QString &programFolder);

// The file name a goods item's picture is written under: the code made into one harmless file-name
// component of its own (no two codes share one), with ".JPG".
QString pictureFileNameFor(const QString &goodsCode);

// The last component of a stored name (either separator counts), made harmless; empty when nothing
// usable is left.
QString storedPictureName(const QString &storedFileName);

// The existing picture file of a goods item inside `folder`: the stored name's last component, or the
// code's file name when nothing is stored. The exact name is preferred; otherwise a file whose name
// differs only in letter case ("g01.jpg" for "G01.JPG"). Empty when there is no such file.
QString resolvePictureFile(const QString &folder, const QString &storedFileName, const QString &goodsCode);
