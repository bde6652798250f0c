#include "depotrix/reports/StockAlarmReport.h"

#include "depotrix/reports/ReportFields.h"
#include "depotrix/reports/ReportFilters.h"
#include "depotrix/reports/ReportRows.h"

#include "common/Database.h"
#include "common/SqlValues.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/gridstyle/FieldPresentation.h"
#include "depotrix/shell/session/LoginState.h"

#include <QSqlQuery>

namespace {

enum Field { SPBM, SPTM, SPMC, SX01, SX02, SX03, SX04, JLDW, MIN_KC, MAX_KC, SL, CY, HWBH, FieldCount };

constexpr int kQuantityScale = 4;

// SQLite sums binary floating values (1.1 + 2.2 = 3.3000000000000003): rounded to the column's scale,
// the sum compares with a limit as the exact decimals do.
QString exactSum(const QString &column)
{
    return QStringLiteral("round(sum(%1), %2)").arg(column).arg(kQuantityScale);
}

} // namespace

StockAlarmReport::StockAlarmReport(Database &db, const LoginState &state) : m_db(db), m_state(state)
{
    defineFields();
}

QString StockAlarmReport::caption() const
{
    return m_state.goodsWord + QStringLiteral("库存报警表");
}

QString StockAlarmReport::qualifier() const
{
    return m_mode == StockAlarmMode::BelowMinimum ? QStringLiteral("下限") : QStringLiteral("上限");
}

void StockAlarmReport::defineFields()
{
    const ReportFields fields(m_table);
    fields.text(col::SPBM, "商品编码", 12, 50);
    fields.text(col::SPTM, "商品条码", 13, 50);
    fields.text(col::SPMC, "商品名称", 20, 50);
    fields.text(col::SX01, "", 8, 50);
    fields.text(col::SX02, "", 8, 50);
    fields.text(col::SX03, "", 8, 50);
    fields.text(col::SX04, "", 0, 50, false);
    fields.text(col::JLDW, "单位", 4, 50);
    fields.number(col::MIN_KC, "最低库存");
    fields.number(col::MAX_KC, "最高库存");
    fields.number(col::SL, "当前库存");
    fields.number("CY", "差异数量");
    fields.text(col::HWBH, "货位编号", 10, 50);
    m_table.setReadOnly(true);
    for (int i = 0; i < m_table.fieldCount(); ++i) {
        DataField f = m_table.field(i);
        applyFieldLabel(f, m_state);
        m_table.updateField(i, f);
    }
}

void StockAlarmReport::compute(const QString &warehouse, const QString &category, StockAlarmMode mode)
{
    m_mode = mode;
    m_table.clearRows();
    SqlStatement statement{QStringLiteral("select S.BM, S.TM, S.MC, S.SX01, S.SX02, S.SX03, S.SX04, S.JLDW, S.MIN_KC, "
                                          "S.MAX_KC, K.SL, S.HWBH from BM_SP S left join (select SPBM, %1 as SL "
                                          "from KC_KCDTB where 1 = 1")
                               .arg(exactSum(col::KCSL)),
                           {}};
    appendFragment(statement, warehouseFilter(m_db.dialect(), m_state, warehouse, col::CKBM));
    statement.sql += QStringLiteral(" group by SPBM) K on S.BM = K.SPBM where S.LB is not null and S.QY_FLAG = 'T'");
    appendFragment(statement, categoryColumnFilter(m_db.dialect(), category, QStringLiteral("S.LB")));
    statement.sql += mode == StockAlarmMode::BelowMinimum
                         ? QStringLiteral(" and S.MIN_KC > 0 and (S.MIN_KC > K.SL or K.SL is null)")
                         : QStringLiteral(" and S.MAX_KC > 0 and K.SL > S.MAX_KC");
    statement.sql += QStringLiteral(" order by S.LB, S.BM");
    QList<QVariantList> rows;
    QSqlQuery query = m_db.exec(statement.sql, statement.params);
    while (query.next()) {
        QVariantList row(FieldCount);
        for (int f : {SPBM, SPTM, SPMC, SX01, SX02, SX03, SX04, JLDW})
            row[f] = query.value(f).toString();
        row[HWBH] = query.value(11).toString();
        const Decimal minimum = toDecimal(query.value(8), kQuantityScale);
        const Decimal maximum = toDecimal(query.value(9), kQuantityScale);
        row[MIN_KC] = query.value(8).isNull() ? QVariant() : QVariant::fromValue(minimum);
        row[MAX_KC] = query.value(9).isNull() ? QVariant() : QVariant::fromValue(maximum);
        const bool noStock = query.value(10).isNull();
        const Decimal stock = toDecimal(query.value(10), kQuantityScale);
        if (!noStock)
            row[SL] = QVariant::fromValue(stock);
        row[CY] = QVariant::fromValue(mode == StockAlarmMode::BelowMinimum ? minimum - stock : stock - maximum);
        rows.append(row);
    }
    showRows(m_table, rows);
}

TablePrintRequest StockAlarmReport::printRequest() const
{
    TablePrintRequest print;
    print.title = caption() + QStringLiteral("-") + qualifier();
    print.pageFooter = QStringLiteral("制表日期:") + dateText(m_state.serverDate);
    print.paperNumber = 9;
    print.landscape = true;
    return print;
}
