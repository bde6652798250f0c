#pragma once

#include "common/ProgramVersion.h"

#include <QDateTime>
#include <QString>

struct LoginState;

// The program's own title, "<product title>[<edition>]", at the head of the main window's and the login
// dialog's captions and in the about dialog.
QString applicationTitle(const LoginState &state);
// "当前时间:2015-08-09 14:03:05 星期日"
QString clockText(const QDateTime &now);
// The main window's caption: title, version, and whose copy it is.
QString mainCaption(const QString &applicationTitle, const QString &companyFullName);
