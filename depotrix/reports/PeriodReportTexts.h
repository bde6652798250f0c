#pragma once

#include "depotrix/reports/PeriodStockEngine.h"

#include "depotrix/shell/printing/TablePrint.h"
#include "depotrix/shell/printing/TemplateVariables.h"

#include <QDate>
#include <QString>

class MessageSink;

// The texts a period report prints and shows.

// "yyyy-MM-dd 00:00:00" of D1 and "yyyy-MM-dd 23:59:59" of D2, as the template variables 起始日期
// and 截止日期 and the printed header give them.
QString periodStartText(const QDate &from);
QString periodEndText(const QDate &to);

// A plain-table print on A4 landscape: the title; "日期范围:" + start + "至" + end, left-aligned like
// the title; "制表日期：" + the server date (the page number follows it).
TablePrintRequest periodTablePrint(const QString &title, const PeriodStockRequest &request, const QDate &serverDate);

// A report's print format: its condition builder's key without the underscore ("RK_101" → "RK101").
QString printFormatName(QString reportKey);

// 起始日期 and 截止日期 of a report's template, as the report words its dates.
TemplateVariables periodVariables(const QString &from, const QString &to);

// "日期范围不能跨年度！"
void tellCrossYearRange(MessageSink &messages);
