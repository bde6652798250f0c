#include "depotrix/reports/ui/ReportRegistrations.h"

#include "depotrix/reports/ui/MovementReportForm.h"
#include "depotrix/reports/ui/StockAnalysisForm.h"

#include "depotrix/shell/ui/mainwindow/MainWindow.h"

void registerReportForms(MainWindow &window, DataModule &dm)
{
    window.registerChildForm(QStringLiteral("KC_KCFX"), [&dm]() -> QWidget * { return new StockAnalysisForm(dm); });
    window.registerChildForm(QStringLiteral("KC_ZJBDB"), [&dm]() -> QWidget * { return new MovementReportForm(dm); });
}
