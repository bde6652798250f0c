#pragma once

#include "common/ProgramVersion.h"

#include <QDateTime>
#include <QString>

// "当前时间:2015-08-09 14:03:05 星期日"
QString clockText(const QDateTime &now);
// The main window's caption: title, version, and whose copy it is.
QString mainCaption(const QString &applicationTitle, const QString &companyFullName);
