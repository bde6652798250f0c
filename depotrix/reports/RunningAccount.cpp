/*
 * Lists the audited stock-in or stock-out lines of a period; the side chosen at construction picks
 * the tables (RKD or CKD), the keys and the captions. defineFields lays out the fixed columns of
 * kColumns, followed by the user-defined fields that addCustomFields appends. compute builds the
 * statement and maps each field to a query column: fixed columns by position, user fields to
 * DEF1..DEF5 by name. It copies the rows into the table's compact form as they are read, and only
 * when the read completes does it replace the shown rows and record the period that
 * templateVariables reports.
 */
#include "depotrix/reports/RunningAccount.h"

#include "depotrix/reports/PeriodReportTexts.h"
#include "depotrix/reports/ReportFields.h"
#include "depotrix/reports/ReportFilters.h"
#include "depotrix/reports/ReportRows.h"

#include "common/Database.h"
#include "common/SqlValues.h"
#include "common/StoredFlag.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/ReadBesideBuilding.h"
#include "depotrix/shell/data/ReadRow.h"
#include "depotrix/shell/gridstyle/FieldPresentation.h"
#include "depotrix/shell/session/LoginState.h"

#include <algorithm>
#include <iterator>

namespace {

// Texts hold 50 characters; the goods' code, name and attributes take the goods word and captions.
constexpr ReportColumn kColumns[] = {
    ReportColumn::date(col::RQ, "单据日期", 10),
    ReportColumn::text(col::ID, "单据编号", 16, 50),
    ReportColumn::text("SPLB", "类别", 12, 50, false),
    ReportColumn::text(col::SPBM, "", 12, 50),
    ReportColumn::text(col::SPMC, "", 20, 50),
    ReportColumn::text(col::SX01, "", 8, 50),
    ReportColumn::text(col::SX02, "", 8, 50),
    ReportColumn::text(col::SX03, "", 8, 50),
    ReportColumn::text(col::JLDW, "单位", 4, 50),
    ReportColumn::number(col::SL, "数量"),
    ReportColumn::number(col::DJ, "单价"),
    ReportColumn::number(col::JE, "金额"),
    ReportColumn::text(col::DWMC, "往来单位", 20, 50),
    ReportColumn::text(col::CKMC, "仓库", 12, 50),
    ReportColumn::text(col::JBRMC, "经办人", 8, 50),
    ReportColumn::text(col::ZDR, "制单人", 8, 50),
    ReportColumn::text(col::SHR, "审核人", 8, 50),
};
// SPLB and DWMC are the two columns whose captions defineFields overrides after the labels are
// applied.
constexpr int SPLB = columnIndex(kColumns, "SPLB");
constexpr int DWMC = columnIndex(kColumns, col::DWMC);
// Fields from this index on are user-defined. The statement's select list must name the fixed
// columns in exactly kColumns' order, because compute maps field f to query column f.
constexpr int kFixedColumns = int(std::size(kColumns));

// The line columns a user-defined field (GG_ZD) may name; the query reads them after the fixed columns.
const QStringList &userFieldColumns()
{
    // Index i stands for query column kFixedColumns + i, so this order must match the DEF columns
    // at the end of the select list.
    static const QStringList all{QStringLiteral("DEF1"), QStringLiteral("DEF2"), QStringLiteral("DEF3"),
                                 QStringLiteral("DEF4"), QStringLiteral("DEF5")};
    return all;
}

bool isStockIn(AccountSide side)
{
    return side == AccountSide::StockIns;
}

} // namespace

RunningAccount::RunningAccount(Database &db, const LoginState &state, AccountSide side)
    : Report(db, state, isStockIn(side) ? QStringLiteral("入库流水帐") : QStringLiteral("出库流水帐")), m_side(side)
{
    defineFields();
}

QString RunningAccount::reportKey() const
{
    return isStockIn(m_side) ? QStringLiteral("LSZ_RK") : QStringLiteral("LSZ_CK");
}

QString RunningAccount::layoutKey() const
{
    return isStockIn(m_side) ? QStringLiteral("FormCX_LSZ_RK") : QStringLiteral("FormCX_LSZ_CK");
}

QString RunningAccount::documentTitle() const
{
    return isStockIn(m_side) ? QStringLiteral("入库单") : QStringLiteral("出库单");
}

QString RunningAccount::partnerPickerKind() const
{
    return isStockIn(m_side) ? QStringLiteral("GHS") : QStringLiteral("KH");
}

void RunningAccount::defineFields()
{
    const ReportFields fields(m_table);
    fields.add(kColumns);
    // The two captions below are set after applyLabels, so they hold whatever it assigns.
    fields.applyLabels(m_state);
    DataField category = m_table.field(SPLB);
    // The category caption is the operator's goods word followed by 类别.
    category.label = m_state.goodsWord + QStringLiteral("类别");
    m_table.updateField(SPLB, category);
    // Only stock-ins rename the partner column; stock-outs keep the caption declared in kColumns.
    if (isStockIn(m_side)) {
        DataField partner = m_table.field(DWMC);
        partner.label = QStringLiteral("供货商");
        m_table.updateField(DWMC, partner);
    }
    // The user-defined line fields follow, hidden until the operator's column layout shows them.
    addCustomFields(m_table, m_db, CustomFieldAccess::ReadOnly);
    // Set after the custom fields are added, so they are read-only too; cost hiding runs last,
    // over every field.
    m_table.setReadOnly(true);
    applyCostHiding(m_table, m_state);
}

QList<ReportField> RunningAccount::userFields() const
{
    QList<ReportField> fields;
    // Every field after the fixed ones came from addCustomFields.
    for (int f = kFixedColumns; f < m_table.fieldCount(); ++f)
        fields.append({m_table.field(f).name, m_table.field(f).caption()});
    return fields;
}

SqlStatement RunningAccount::statement(const RunningAccountRequest &request, const SqlCondition &conditions) const
{
    // The category is joined on the left: a goods item without one keeps its lines in the account.
    SqlStatement statement{
        QStringLiteral("select %2, Z.ID, L.MC, M.SPBM, M.SPMC, M.SX01, M.SX02, M.SX03, M.JLDW, M.SL, M.DJ, M.JE, "
                       "Z.DWMC, Z.CKMC, Z.JBRMC, Z.ZDR, Z.SHR, M.DEF1, M.DEF2, M.DEF3, M.DEF4, M.DEF5 "
                       "from %1_ZB Z join %1_MX M on Z.ID = M.ID join BM_SP S on M.SPBM = S.BM "
                       "left join BM_SPLB L on S.LB = L.BM where %3")
            .arg(isStockIn(m_side) ? QStringLiteral("RKD") : QStringLiteral("CKD"),
                 m_db.dialect().dateTimeText(QStringLiteral("Z.RQ")), flagOnCondition(QStringLiteral("Z.SH"))),
        {}};
    // The opening flag condition lets each fragment start with " and ". The day range's two values
    // are bound first, then the warehouse's, then the partner's, then the builder's.
    appendFragment(statement, dayRangeFilter(QStringLiteral("Z.RQ"), request.from, request.to));
    appendFragment(statement, warehouseFilter(m_db.dialect(), m_state, request.warehouse, QStringLiteral("Z.CKBM")));
    // The partner code is a bound value matched exactly; an empty code adds no restriction.
    if (!request.partner.isEmpty())
        appendFragment(statement, {QStringLiteral(" and Z.DWBM = ?"), {request.partner}});
    appendFragment(statement, conditions);
    // M.XH keeps one document's lines in their line order under the same date and number.
    statement.sql += QStringLiteral(" order by Z.RQ, Z.ID, M.XH");
    return statement;
}

bool RunningAccount::compute(const RunningAccountRequest &request, const SqlCondition &conditions, Progress *progress)
{
    const SqlStatement statement = this->statement(request, conditions);
    const int fixed = kFixedColumns;
    // Where each field's value is in the query: the fixed columns in their order, then DEF1..DEF5.
    // A user-defined field of another name, or of a type the program does not know, stays empty.
    QList<int> source(m_table.fieldCount(), -1);
    // Fixed field f reads query column f, which relies on the select list following kColumns.
    for (int f = 0; f < fixed; ++f)
        source[f] = f;
    for (int f = fixed; f < m_table.fieldCount(); ++f) {
        const DataField field = m_table.field(f);
        // Names are compared in upper case, so with the 17 fixed columns a field named def3 reads
        // column 19. A field that is not stored stays at -1 and is left empty.
        const int userColumn = int(userFieldColumns().indexOf(field.name.toUpper()));
        if (userColumn >= 0 && field.stored)
            source[f] = fixed + userColumn;
    }
    // The kinds are gathered once, so the per-row loop reads a list instead of asking the table
    // for each value.
    QList<FieldKind> kinds;
    for (int f = 0; f < m_table.fieldCount(); ++f)
        kinds << m_table.field(f).kind;
    CompactRows rows = m_table.compactRows();
    const int fields = m_table.fieldCount();
    // The user-defined columns no field shows are not read.
    const int columnsRead = *std::max_element(source.cbegin(), source.cend()) + 1;
    const bool completed = readBesideBuilding(
        m_db, statement, progress,
        [&](const ReadRow &row) {
            // Each query row adds one compact row, and only the fields with a mapped source are
            // filled.
            rows.addRow();
            for (int f = 0; f < fields; ++f) {
                // The account lists days: the time of day is dropped.
                if (source[f] >= 0)
                    copyShownValue(row, source[f], kinds[f], rows, f);
            }
        },
        columnsRead);
    // On a cancel, the shown rows and m_from/m_to keep their values, so the print variables still
    // match what is shown.
    if (!completed)
        return false;
    m_table.setTransientRows(std::move(rows));
    // The period is stored only after the rows are in place, so it always describes the shown
    // rows.
    m_from = request.from;
    m_to = request.to;
    return true;
}

TemplateVariables RunningAccount::templateVariables() const
{
    // Uses the period of the last completed compute, not a request still being edited.
    return periodVariables(dateText(m_from), dateText(m_to));
}

TablePrintRequest RunningAccount::printRequest() const
{
    TablePrintRequest print;
    print.title = caption();
    // The computer's own date, not the server's: the day the account is printed.
    print.pageFooter = QStringLiteral("制表日期：") + dateText(QDate::currentDate());
    print.landscape = true;
    print.paperNumber = 8;
    print.titleAlignment = 1;
    print.headerAlignment = 0;
    return print;
}
