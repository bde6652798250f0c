/*
 * Formats the program title, the clock line and the main window caption as plain strings.
 */
#include "depotrix/shell/mainwindow/StatusTexts.h"

#include "depotrix/shell/session/LoginState.h"

QString applicationTitle(const LoginState &state)
{
    return state.productTitle + u'[' + state.editionLabel + u']';
}

QString clockText(const QDateTime &now)
{
    // dayOfWeek gives 1 for Monday to 7 for Sunday; % 7 turns Sunday into 0, the index of 日, while
    // Monday's 1 picks 一.
    static const QString weekdays = QStringLiteral("日一二三四五六");
    return QStringLiteral("当前时间:") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" 星期")
           + weekdays[now.date().dayOfWeek() % 7];
}

QString mainCaption(const QString &applicationTitle, const QString &companyFullName)
{
    return applicationTitle + u' ' + QLatin1String(kSoftVersion) + QStringLiteral(" － ") + companyFullName
           + QStringLiteral("专用");
}
