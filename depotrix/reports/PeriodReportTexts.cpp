/*
 * Supplies shared texts for the period reports: the range's ends as whole-day timestamps, a
 * landscape print request headed by that range, a print format name, the two date template
 * variables and the cross-year warning.
 */
#include "depotrix/reports/PeriodReportTexts.h"

#include "common/MessageSink.h"
#include "common/NoticeCaption.h"
#include "common/SqlValues.h"

QString periodStartText(const QDate &from)
{
    return dateText(from) + QStringLiteral(" 00:00:00");
}

QString periodEndText(const QDate &to)
{
    // Together with periodStartText it spans the full first and last days of the range.
    return dateText(to) + QStringLiteral(" 23:59:59");
}

TablePrintRequest periodTablePrint(const QString &title, const PeriodStockRequest &request, const QDate &serverDate)
{
    TablePrintRequest print;
    print.title = title;
    print.pageHeader = QStringLiteral("日期范围:") + periodStartText(request.from) + QStringLiteral("至")
                       + periodEndText(request.to);
    print.pageFooter = QStringLiteral("制表日期：") + dateText(serverDate);
    print.paperNumber = 9;
    // Unlike GoodsRecord's portrait print, period reports print landscape.
    print.landscape = true;
    print.titleAlignment = 0;
    print.headerAlignment = 0;
    return print;
}

QString printFormatName(QString reportKey)
{
    // The key is taken by value and every underscore is removed, so "KC_007" becomes "KC007".
    return reportKey.remove(u'_');
}

TemplateVariables periodVariables(const QString &from, const QString &to)
{
    return {{QStringLiteral("起始日期"), from}, {QStringLiteral("截止日期"), to}};
}

void tellCrossYearRange(MessageSink &messages)
{
    messages.show({QStringLiteral("日期范围不能跨年度！"), kNoticeCaption, MsgIcon::Warning, MsgOk, MsgOk});
}
