#include "depotrix/reports/RunningAccount.h"

#include "depotrix/reports/PeriodReportTexts.h"
#include "depotrix/reports/ReportFilters.h"
#include "depotrix/reports/ReportRows.h"

#include "common/Database.h"
#include "common/SqlValues.h"
#include "common/StoredFlag.h"
#include "depotrix/shell/data/ReadBesideBuilding.h"
#include "depotrix/shell/data/ReadRow.h"
#include "depotrix/shell/gridstyle/FieldPresentation.h"
#include "depotrix/shell/session/LoginState.h"

#include <algorithm>

namespace {

struct Column {
    const char *field;
    const char *label;
    int width;
    ClientFieldKind kind;
    bool visible;
};

const QList<Column> &columns()
{
    static const QList<Column> all{
        {"RQ", "单据日期", 10, ClientFieldKind::Date, true},   {"ID", "单据编号", 16, ClientFieldKind::Text, true},
        {"SPLB", "类别", 12, ClientFieldKind::Text, false},    {"SPBM", "", 12, ClientFieldKind::Text, true},
        {"SPMC", "", 20, ClientFieldKind::Text, true},         {"SX01", "", 8, ClientFieldKind::Text, true},
        {"SX02", "", 8, ClientFieldKind::Text, true},          {"SX03", "", 8, ClientFieldKind::Text, true},
        {"JLDW", "单位", 4, ClientFieldKind::Text, true},      {"SL", "数量", 0, ClientFieldKind::Number, true},
        {"DJ", "单价", 0, ClientFieldKind::Number, true},      {"JE", "金额", 0, ClientFieldKind::Number, true},
        {"DWMC", "往来单位", 20, ClientFieldKind::Text, true}, {"CKMC", "仓库", 12, ClientFieldKind::Text, true},
        {"JBRMC", "经办人", 8, ClientFieldKind::Text, true},   {"ZDR", "制单人", 8, ClientFieldKind::Text, true},
        {"SHR", "审核人", 8, ClientFieldKind::Text, true},
    };
    return all;
}

// The line columns a user-defined field (GG_ZD) may name; the query reads them after the fixed columns.
const QStringList &userFieldColumns()
{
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
    : m_db(db), m_state(state), m_side(side)
{
    defineFields();
}

QString RunningAccount::caption() const
{
    return m_state.goodsWord + (isStockIn(m_side) ? QStringLiteral("入库流水帐") : QStringLiteral("出库流水帐"));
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
    for (const Column &column : columns()) {
        const QString name = QString::fromLatin1(column.field);
        QString label = QString::fromUtf8(column.label);
        if (name == u"SPLB")
            label = m_state.goodsWord + QStringLiteral("类别");
        else if (name == u"DWMC" && isStockIn(m_side))
            label = QStringLiteral("供货商");
        const int index = addClientField(m_table, name, label, column.visible, column.width,
                                         column.kind == ClientFieldKind::Text ? 50 : 0, column.kind);
        if (!*column.label) {
            DataField field = m_table.field(index);
            applyFieldLabel(field, m_state);
            m_table.updateField(index, field);
        }
    }
    // The user-defined line fields follow, hidden until the operator's column layout shows them.
    addCustomFields(m_table, m_db, CustomFieldAccess::ReadOnly);
    m_table.setReadOnly(true);
    applyCostHiding(m_table, m_state);
}

QList<ReportField> RunningAccount::userFields() const
{
    QList<ReportField> fields;
    for (int f = int(columns().size()); f < m_table.fieldCount(); ++f)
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
    appendFragment(statement, dayRangeFilter(QStringLiteral("Z.RQ"), request.from, request.to));
    appendFragment(statement, warehouseFilter(m_db.dialect(), m_state, request.warehouse, QStringLiteral("Z.CKBM")));
    if (!request.partner.isEmpty())
        appendFragment(statement, {QStringLiteral(" and Z.DWBM = ?"), {request.partner}});
    appendFragment(statement, conditions);
    statement.sql += QStringLiteral(" order by Z.RQ, Z.ID, M.XH");
    return statement;
}

bool RunningAccount::compute(const RunningAccountRequest &request, const SqlCondition &conditions, Progress *progress)
{
    const SqlStatement statement = this->statement(request, conditions);
    const int fixed = int(columns().size());
    // Where each field's value is in the query: the fixed columns in their order, then DEF1..DEF5.
    // A user-defined field of another name, or of a type the program does not know, stays empty.
    QList<int> source(m_table.fieldCount(), -1);
    for (int f = 0; f < fixed; ++f)
        source[f] = f;
    for (int f = fixed; f < m_table.fieldCount(); ++f) {
        const DataField field = m_table.field(f);
        const int userColumn = int(userFieldColumns().indexOf(field.name.toUpper()));
        if (userColumn >= 0 && field.stored)
            source[f] = fixed + userColumn;
    }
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
            rows.addRow();
            for (int f = 0; f < fields; ++f) {
                // The account lists days: the time of day is dropped.
                if (source[f] >= 0)
                    copyShownValue(row, source[f], kinds[f], rows, f);
            }
        },
        columnsRead);
    if (!completed)
        return false;
    m_table.setTransientRows(std::move(rows));
    m_from = request.from;
    m_to = request.to;
    return true;
}

TemplateVariables RunningAccount::templateVariables() const
{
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
