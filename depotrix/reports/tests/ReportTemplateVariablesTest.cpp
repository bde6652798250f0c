/*
 * Computes every report that has a print format over March 2026, against one seeded warehouse. It
 * checks four things: each report's template variables are named exactly, and in the same order,
 * as the template editor lists for its short name; the shipped default template's detail band
 * prints only fields the report's result has; the short names cover reportTemplateShortNames; and
 * variable values come from the last computation. ComputedReport carries each report's short name,
 * field names and variables out of the block that computed it.
 */
#include "depotrix/reports/CurrentStockReport.h"
#include "depotrix/reports/DocumentSummaryReport.h"
#include "depotrix/reports/GoodsDetailReport.h"
#include "depotrix/reports/MovementReport.h"
#include "depotrix/reports/RunningAccount.h"
#include "depotrix/reports/StockAnalysisReport.h"
#include "depotrix/reports/TransferDetailReport.h"

#include "depotrix/shell/printing/DefaultTemplates.h"
#include "depotrix/shell/session/LoginState.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// What a report hands its template once computed: its result's fields and its variables.
struct ComputedReport {
    // The key the template editor and the default template resource are looked up by.
    QString shortName;
    QStringList fields;
    // The variables as they stood right after the report's compute.
    TemplateVariables variables;
};

// Lists field names in the table's own order, hidden fields included.
QStringList fieldsOf(const CachedDataSet &table)
{
    QStringList names;
    for (int i = 0; i < table.fieldCount(); ++i)
        names << table.field(i).name;
    return names;
}

class ReportTemplateVariablesTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        // The single warehouse "01" gives the reports that are asked for it by name a caption to
        // print.
        db().exec(QStringLiteral("insert into BM_CK (BM, MC, CC, QY_FLAG) values ('01', '总仓', 0, 'T')"));
        state.currentLoginName = QStringLiteral("admin");
        // The current-stock report (KC001) takes this server date as its end date, as the expected
        // "2026-03-20" shows.
        state.serverDate = QDate(2026, 3, 20);
    }

    // Every report with a print format, computed over March 2026.
    QList<ComputedReport> computeAll()
    {
        const QDate from(2026, 3, 1);
        const QDate to(2026, 3, 31);
        QList<ComputedReport> all;
        {
            StockAnalysisReport report(db(), state, messages);
            report.compute({.from = from, .to = to, .warehouseText = QStringLiteral("全部")});
            all.append({StockAnalysisReport::shortName(), fieldsOf(report.table()), report.templateVariables()});
        }
        {
            MovementReport report(db(), state, messages);
            // MovementMode::Amount is what makes KC007's 汇总方式 read "按金额汇总".
            report.compute({from, to, QStringLiteral("01"), allCode(), QStringLiteral("总仓")}, MovementMode::Amount);
            all.append({MovementReport::shortName(), fieldsOf(report.table()), report.templateVariables()});
        }
        // Each view has its own short name, so both views are listed.
        for (CurrentStockView view : {CurrentStockView::Summary, CurrentStockView::Detail}) {
            CurrentStockReport report(db(), state, messages, view);
            report.compute({.warehouseText = QStringLiteral("全部")});
            all.append({CurrentStockReport::shortName(view), fieldsOf(report.table()), report.templateVariables()});
        }
        {
            // This report takes the message sink at compute rather than at construction. Its short
            // name is given literally.
            TransferDetailReport report(db(), state);
            report.compute(
                {from, to, QStringLiteral("01"), allCode(), allCode(), QStringLiteral("总仓"), QStringLiteral("全部")},
                messages);
            all.append({QStringLiteral("KC009"), fieldsOf(report.table()), report.templateVariables()});
        }
        for (SummaryKind kind :
             {SummaryKind::Orders, SummaryKind::Requests, SummaryKind::StockIns, SummaryKind::StockOuts}) {
            DocumentSummaryReport report(db(), state, kind);
            report.compute(from, to, {});
            all.append({report.shortName(), fieldsOf(report.table()), report.templateVariables()});
        }
        for (DetailKind kind :
             {DetailKind::Orders, DetailKind::Requests, DetailKind::StockIns, DetailKind::StockOuts}) {
            GoodsDetailReport report(db(), state, kind);
            report.compute({from, to}, {});
            all.append({report.shortName(), fieldsOf(report.table()), report.templateVariables()});
        }
        for (AccountSide side : {AccountSide::StockIns, AccountSide::StockOuts}) {
            RunningAccount account(db(), state, side);
            account.compute({from, to}, {});
            // A running account is listed under its reportKey, e.g. "LSZ_CK" for stock-outs.
            all.append({account.reportKey(), fieldsOf(account.table()), account.templateVariables()});
        }
        return all;
    }

    // All reports share this state, so changing it between computations changes what the next
    // report sees.
    LoginState state;
    RecordingMessageSink messages;
};

// Each report answers exactly the names the template editor lists for it, with the texts of its last
// computation, and its shipped template prints fields its result has.
TEST_P(ReportTemplateVariablesTest, EachReportAnswersItsOwnNamesAndItsTemplateReadsItsOwnFields)
{
    const QList<ComputedReport> all = computeAll();
    QStringList shortNames;
    for (const ComputedReport &report : all) {
        SCOPED_TRACE(report.shortName.toStdString());
        shortNames << report.shortName;
        QStringList names;
        for (const TemplateVariable &variable : report.variables)
            names << variable.name;
        // Compared as lists, so a variable in the wrong order fails as surely as a missing one.
        EXPECT_EQ(names, templateVariableNames(PrintFormatKind::Report, report.shortName));

        const ReportTemplate shipped = loadTemplateFile(
            defaultTemplateResource(PrintFormatKind::Report, report.shortName));
        // Every shipped template must have a detail band; stopping here avoids dereferencing a
        // null band.
        ASSERT_NE(shipped.band(BandKind::Detail), nullptr);
        for (const TemplateItem &item : shipped.band(BandKind::Detail)->items) {
            if (item.kind == ItemKind::Field) {
                // Template field names may differ in case from the result's field names.
                EXPECT_TRUE(report.fields.contains(item.field, Qt::CaseInsensitive)) << item.field.toStdString();
            }
        }
    }
    // Both lists are sorted because computeAll's order need not match the list's order.
    shortNames.sort();
    QStringList expected = reportTemplateShortNames();
    expected.sort();
    EXPECT_EQ(shortNames, expected);
}

TEST_P(ReportTemplateVariablesTest, TheValuesAreThoseOfTheLastComputation)
{
    const QList<ComputedReport> all = computeAll();
    const auto value = [&all](const char *shortName, const char *name) {
        for (const ComputedReport &report : all)
            if (report.shortName == QLatin1String(shortName))
                return variableResolver(report.variables)(QString::fromUtf8(name)).value_or(QStringLiteral("<none>"));
        return QStringLiteral("<no report>");
    };
    const struct {
        const char *shortName;
        const char *name;
        const char *value;
    } cases[] = {
        {"KC005", "起始日期", "2026-03-01 00:00:00"},
        {"KC005", "截止日期", "2026-03-31 23:59:59"},
        {"KC007", "截止日期", "2026-03-31 23:59:59"},
        {"KC005", "仓库", "全部"},
        {"KC007", "汇总方式", "按金额汇总"},
        {"KC007", "仓库", "总仓"},
        {"KC001", "截止日期", "2026-03-20"},
        {"KC001", "库存合计", "0"},
        {"KC009", "调出仓库", "总仓"},
        {"KC009", "截止日期", "2026-03-31"},
        {"RK101", "名称", "仓库"},
        {"RK101", "起始日期", "2026-03-01"},
        {"CK102", "截止日期", "2026-03-31"},
        {"LSZ_CK", "起始日期", "2026-03-01"},
        {"RK102", "仓库", "<none>"},
        {"KC005", "TITLE", "<none>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(value(c.shortName, c.name), QString::fromUtf8(c.value)) << c.shortName << " " << c.name;

    // The stock's value is a cost: not for an operator from whom costs are hidden.
    state.hideCosts = true;
    CurrentStockReport hidden(db(), state, messages, CurrentStockView::Summary);
    hidden.compute({});
    EXPECT_EQ(variableResolver(hidden.templateVariables())(QStringLiteral("库存合计")), QString());
}

INSTANTIATE_ON_BOTH_ENGINES(ReportTemplateVariablesTest);

} // namespace
