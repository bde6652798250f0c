/*
 * Registers the stock and document report windows with the main window under their menu item keys,
 * each with a factory that builds a new form on demand. Forms that link onward get callbacks when
 * created. Ledger openers open the goods ledger under KC_TZ and hand it the row's goods, warehouse
 * and period. Document openers open a document by kind and number. It also installs the data
 * module's goods report opener, which sends the goods pickers' report requests to openGoodsReport.
 */
#include "depotrix/reports/ui/ReportRegistrations.h"

#include "depotrix/reports/ui/CurrentStockForm.h"
#include "depotrix/reports/ui/DocumentSearchForm.h"
#include "depotrix/reports/ui/DocumentSummaryForm.h"
#include "depotrix/reports/ui/GoodsAnalysisForm.h"
#include "depotrix/reports/ui/GoodsDetailForm.h"
#include "depotrix/reports/ui/GoodsLedgerForm.h"
#include "depotrix/reports/ui/GoodsReportLinks.h"
#include "depotrix/reports/ui/MovementReportForm.h"
#include "depotrix/reports/ui/RunningAccountForm.h"
#include "depotrix/reports/ui/StockAlarmForm.h"
#include "depotrix/reports/ui/StockAnalysisForm.h"
#include "depotrix/reports/ui/TransferDetailForm.h"

#include "depotrix/reports/LedgerRight.h"

#include "depotrix/documents/ui/DocumentOpener.h"
#include "depotrix/shell/app/DataModule.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMdiSubWindow>

namespace {

const QString kLedgerItem = QStringLiteral("KC_TZ");

// The returned function holds references to window and dm, so both must outlive every form that
// keeps it. It opens nothing when mayOpenLedgerFromReport refuses, or when the child for the key
// is missing or not a GoodsLedgerForm.
LedgerOpener ledgerOpener(MainWindow &window, DataModule &dm)
{
    return [&window, &dm](const LedgerOpening &opening) {
        if (!mayOpenLedgerFromReport(dm.state()))
            return;
        // The menu item is run first, then openChild looks up the child window for the same key.
        window.runMenuItem(kLedgerItem);
        QMdiSubWindow *child = window.openChild(kLedgerItem);
        auto *ledger = child ? qobject_cast<GoodsLedgerForm *>(child->widget()) : nullptr;
        if (!ledger)
            return;
        // The period is applied only when both ends are given; otherwise the ledger keeps its own
        // dates.
        if (opening.from && opening.to)
            ledger->setPeriod(*opening.from, *opening.to);
        // Pending events are handled before openGoods, so what the window's opening and setPeriod
        // queued runs first.
        QCoreApplication::processEvents();
        ledger->openGoods(opening.goods, opening.warehouse);
    };
}

} // namespace

void registerReportForms(MainWindow &window, DataModule &dm)
{
    // The goods pickers open their reports over themselves: they are the modal window then.
    dm.setGoodsReportOpener([&dm, &window](const QString &report, const QString &code, const QString &name) {
        // With no modal window active, the dialog opens over the main window.
        QWidget *over = QApplication::activeModalWidget();
        openGoodsReport(dm, over ? over : &window, report, code, name);
    });
    // Stock analysis gets its ledger opener after construction, while the current-stock forms take
    // theirs in their constructors.
    window.registerChildForm(QStringLiteral("KC_KCFX"), [&window, &dm]() -> QWidget * {
        auto *form = new StockAnalysisForm(dm);
        form->setLedgerOpener(ledgerOpener(window, dm));
        return form;
    });
    window.registerChildForm(QStringLiteral("KC_ZJBDB"), [&dm]() -> QWidget * { return new MovementReportForm(dm); });
    // This form is registered under kLedgerItem, the same key ledgerOpener runs and opens, which
    // is how the opener finds a GoodsLedgerForm.
    window.registerChildForm(kLedgerItem, [&window, &dm]() -> QWidget * {
        auto *form = new GoodsLedgerForm(dm);
        form->setDocumentOpener(
            [&window, &dm](const QString &kind, const QString &number) { openDocument(window, dm, kind, number); });
        return form;
    });
    window.registerChildForm(QStringLiteral("KC_KCHZB"), [&window, &dm]() -> QWidget * {
        return new CurrentStockForm(dm, CurrentStockView::Summary, ledgerOpener(window, dm));
    });
    window.registerChildForm(QStringLiteral("KC_KCMXB"), [&window, &dm]() -> QWidget * {
        return new CurrentStockForm(dm, CurrentStockView::Detail, ledgerOpener(window, dm));
    });
    window.registerChildForm(QStringLiteral("KC_KCBJ"), [&dm]() -> QWidget * { return new StockAlarmForm(dm); });
    window.registerChildForm(QStringLiteral("KC_DBMXB"), [&dm]() -> QWidget * { return new TransferDetailForm(dm); });
    // Each entry pairs a menu key with the kind its form is built with; the kind is captured by
    // value, so each factory keeps its own after the loop.
    const struct {
        const char *item;
        SummaryKind kind;
    } summaries[] = {{"DH_HZB", SummaryKind::Orders},
                     {"SG_HZB", SummaryKind::Requests},
                     {"RK_HZB", SummaryKind::StockIns},
                     {"CK_HZB", SummaryKind::StockOuts}};
    for (const auto &summary : summaries)
        window.registerChildForm(QString::fromLatin1(summary.item), [&dm, kind = summary.kind]() -> QWidget * {
            return new DocumentSummaryForm(dm, kind);
        });
    const struct {
        const char *item;
        DetailKind kind;
    } details[] = {{"DH_MXB", DetailKind::Orders},
                   {"SG_MXB", DetailKind::Requests},
                   {"RK_MXB", DetailKind::StockIns},
                   {"CK_MXB", DetailKind::StockOuts}};
    for (const auto &detail : details)
        window.registerChildForm(QString::fromLatin1(detail.item),
                                 [&dm, kind = detail.kind]() -> QWidget * { return new GoodsDetailForm(dm, kind); });
    window.registerChildForm(QStringLiteral("RK_JJFX"), [&dm]() -> QWidget * {
        return new GoodsAnalysisForm(dm, LinesAnalysisKind::PurchasePrice);
    });
    window.registerChildForm(QStringLiteral("CK_LXB"), [&dm]() -> QWidget * {
        return new GoodsAnalysisForm(dm, LinesAnalysisKind::Destination);
    });
    window.registerChildForm(QStringLiteral("CX_FindDJ"), [&window, &dm]() -> QWidget * {
        auto *form = new DocumentSearchForm(dm);
        form->setDocumentOpener(
            [&window, &dm](const QString &table, const QString &number) { openDocument(window, dm, table, number); });
        return form;
    });
    // The stock-in and stock-out running accounts share one factory shape; side is copied into
    // each, so RK_LSZ builds the StockIns form and CK_LSZ the StockOuts one.
    for (const auto &[item, side] :
         {std::pair{"RK_LSZ", AccountSide::StockIns}, std::pair{"CK_LSZ", AccountSide::StockOuts}})
        window.registerChildForm(QString::fromLatin1(item), [&window, &dm, side]() -> QWidget * {
            auto *form = new RunningAccountForm(dm, side);
            form->setDocumentOpener(
                [&window, &dm](const QString &kind, const QString &number) { openDocument(window, dm, kind, number); });
            return form;
        });
}
