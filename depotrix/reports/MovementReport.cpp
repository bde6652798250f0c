/*
 * Builds the movement report: one row per goods with the opening value, ten per-kind movements and
 * the closing value, all in quantities or all in amounts, plus a total row. compute checks the
 * cost right and switches the number columns' format and opening and closing labels to the mode.
 * It then takes goods from PeriodStockEngine one at a time into compact rows, adding every number
 * to the sums as it goes. The rows are sorted by code, the total is appended, and the result is
 * handed to the table. The last request and mode are kept for the print title and the template
 * variables.
 */
#include "depotrix/reports/MovementReport.h"

#include "depotrix/reports/PeriodReportTexts.h"
#include "depotrix/reports/ReportFields.h"
#include "depotrix/reports/ReportRows.h"

#include "common/MessageSink.h"
#include "common/NoticeCaption.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CompactRows.h"
#include "depotrix/shell/gridstyle/FieldPresentation.h"
#include "depotrix/shell/session/LoginState.h"

#include <iterator>
#include <optional>

namespace {

// The number columns are QC, the ten movements and QM. Presentation and summing find them by
// FieldKind::Number, so any number column added here is formatted and totalled with them.
constexpr ReportColumn kColumns[] = {
    ReportColumn::text(col::SPBM, "", 12, 30),
    ReportColumn::text(col::SPMC, "", 20, 50),
    ReportColumn::text(col::SX01, "", 0, 50),
    ReportColumn::text(col::SX02, "", 0, 50),
    ReportColumn::text(col::JLDW, "单位", 4, 4),
    ReportColumn::number("QC", "期初"),
    ReportColumn::number("RK", "本期增加|入库"),
    ReportColumn::number("DR", "本期增加|调入"),
    ReportColumn::number("PY", "本期增加|盘盈"),
    ReportColumn::number("CR", "本期增加|拆零"),
    ReportColumn::number("ZR", "本期增加|组装"),
    ReportColumn::number("CK", "本期减少|出库"),
    ReportColumn::number("DC", "本期减少|调出"),
    ReportColumn::number("PK", "本期减少|盘亏"),
    ReportColumn::number(col::CC, "本期减少|拆零"),
    ReportColumn::number("ZC", "本期减少|组装"),
    ReportColumn::number("QM", "期末"),
};
constexpr int SPBM = columnIndex(kColumns, col::SPBM);
constexpr int SPMC = columnIndex(kColumns, col::SPMC);
constexpr int SX01 = columnIndex(kColumns, col::SX01);
constexpr int SX02 = columnIndex(kColumns, col::SX02);
constexpr int JLDW = columnIndex(kColumns, col::JLDW);
constexpr int QC = columnIndex(kColumns, "QC");
constexpr int QM = columnIndex(kColumns, "QM");
// The field of each StockMovement, in its order.
constexpr int kMovementFields[] = {
    columnIndex(kColumns, "RK"), columnIndex(kColumns, "DR"), columnIndex(kColumns, "PY"),
    columnIndex(kColumns, "CR"), columnIndex(kColumns, "ZR"), columnIndex(kColumns, "CK"),
    columnIndex(kColumns, "DC"), columnIndex(kColumns, "PK"), columnIndex(kColumns, col::CC),
    columnIndex(kColumns, "ZC"),
};
// Ties the field list to kStockMovementCount, so adding a StockMovement without its column fails
// to compile.
static_assert(std::size(kMovementFields) == kStockMovementCount);

// "0." followed by one zero per decimal ("0" for none).
QString decimalsFormat(int decimals)
{
    // 2 decimals give "0.00"; 0 or a negative count give "0".
    return decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
}

} // namespace

QString movementModeText(MovementMode mode)
{
    return mode == MovementMode::Amount ? QStringLiteral("按金额汇总") : QStringLiteral("按数量汇总");
}

MovementReport::MovementReport(Database &db, const LoginState &state, MessageSink &messages)
    : Report(db, state, QStringLiteral("增减变动表")), m_messages(messages)
{
    defineFields();
}

void MovementReport::defineFields()
{
    defineColumns(kColumns);
    // Starts in quantity mode, matching m_mode's initial value.
    setModePresentation(MovementMode::Quantity);
}

void MovementReport::setModePresentation(MovementMode mode)
{
    const bool amount = mode == MovementMode::Amount;
    // Amount mode uses the price decimals and quantity mode the quantity decimals; a qtyDecimals
    // of 3 gives "0.000".
    const QString format = decimalsFormat(amount ? m_state.priceDecimals : m_state.qtyDecimals);
    // Every number is of the mode: the opening, the movements and the closing.
    for (int i = 0; i < m_table.fieldCount(); ++i) {
        // The field is edited as a local copy and only takes effect through updateField.
        DataField f = m_table.field(i);
        if (f.kind != FieldKind::Number)
            continue;
        f.displayFormat = format;
        if (i == QC)
            f.label = amount ? QStringLiteral("期初金额") : QStringLiteral("期初数量");
        else if (i == QM)
            f.label = amount ? QStringLiteral("期末余额") : QStringLiteral("期末数量");
        m_table.updateField(i, f);
    }
}

bool MovementReport::compute(const PeriodStockRequest &request, MovementMode mode)
{
    // The refusal comes before any member changes, so m_request, m_mode and the shown rows keep
    // the previous result.
    if (mode == MovementMode::Amount && m_state.hideCosts) {
        m_messages.show({QStringLiteral("不好意思，您没有[成本查看权],不能查看[按金额汇总]的数据！"), kNoticeCaption,
                         MsgIcon::Warning, MsgOk, MsgOk});
        return false;
    }
    m_request = request;
    m_mode = mode;
    setModePresentation(mode);
    // The rows are cleared before the engine runs, so a cross-year refusal leaves an empty table.
    m_table.clearRows();
    const bool amount = mode == MovementMode::Amount;
    QStringList summed;
    // Every number field is summed, so the total row holds the opening, movements and closing
    // alike.
    for (int f = 0; f < m_table.fieldCount(); ++f)
        if (m_table.field(f).kind == FieldKind::Number)
            summed << m_table.field(f).name;
    ColumnSums sums(m_table, summed);
    // The shown rows are made while the goods are read, with their codes beside them for the sort.
    CompactRows rows = m_table.compactRows();
    QVector<QString> codes;
    // An absent value leaves its cell empty and adds nothing to the total.
    const auto setNumber = [&](int field, const std::optional<Decimal> &value) {
        if (!value)
            return;
        rows.setDecimal(field, *value);
        sums.add(field, *value);
    };
    const PeriodValues values = amount ? PeriodValues::Amounts : PeriodValues::Quantities;
    const bool computed = PeriodStockEngine(m_db, m_state)
                              .compute(
                                  request, PeriodDetail::ByMovement, values,
                                  [&](const GoodsPeriodStock &goods) {
                                      // Each goods adds one row, and codes receives its code at
                                      // the same index so sortByCode can order the rows by it.
                                      rows.addRow();
                                      rows.setText(SPBM, goods.code);
                                      codes.append(goods.code);
                                      // Goods without names keep empty name, attribute and unit
                                      // cells.
                                      if (goods.names) {
                                          rows.setText(SPMC, goods.names->name);
                                          rows.setText(SX01, goods.names->attribute1);
                                          rows.setText(SX02, goods.names->attribute2);
                                          rows.setText(JLDW, goods.names->unit);
                                      }
                                      setNumber(QC, amount ? goods.openingAmount() : goods.openingQuantity());
                                      for (int m = 0; m < kStockMovementCount; ++m)
                                          setNumber(kMovementFields[m], amount
                                                                            ? goods.movementAmount(StockMovement(m))
                                                                            : goods.movementQuantity(StockMovement(m)));
                                      setNumber(QM, amount ? goods.closingAmount() : goods.closingQuantity());
                                  },
                                  GroupTransfers::LeftOut);
    // A false result from the engine is reported as a cross-year range.
    if (!computed) {
        tellCrossYearRange(m_messages);
        return false;
    }
    // Sorting comes before the total is appended, so the total stays the last row.
    sortByCode(rows, codes);
    rows.appendRow(sums.totalRow(col::SPMC));
    m_table.setTransientRows(std::move(rows));
    return true;
}

TemplateVariables MovementReport::templateVariables() const
{
    // The opening and closing texts cover whole days, followed by the warehouse text and the
    // mode's text.
    return periodVariables(periodStartText(m_request.from), periodEndText(m_request.to))
           << TemplateVariable{QStringLiteral("仓库"), m_request.warehouseText}
           << TemplateVariable{QStringLiteral("汇总方式"), movementModeText(m_mode)};
}

TablePrintRequest MovementReport::printRequest() const
{
    // The title is the caption, a hyphen and the mode text, for example "…-按数量汇总".
    return periodTablePrint(caption() + u'-' + movementModeText(m_mode), m_request, m_state.serverDate);
}
