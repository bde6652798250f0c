/*
 * Searches the headers of one document kind and fills the report table with them. The constructor
 * gives the table a field for every column in kColumns once. chooseKind then picks a layout: its
 * column list becomes m_columns and decides which fields show. search() builds its select list,
 * its filters and its row decoding from m_columns in that same order, so the nth selected value
 * lands in the field of the nth column. Rights checks, the warehouse filters and cost hiding come
 * from the shared report helpers and the login state.
 */
#include "depotrix/reports/DocumentSearch.h"

#include "depotrix/reports/ReportFields.h"
#include "depotrix/reports/ReportFilters.h"

#include "common/Database.h"
#include "common/DbError.h"
#include "common/StoredFlag.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/data/CompactRows.h"
#include "depotrix/shell/data/ReadBesideBuilding.h"
#include "depotrix/shell/data/ReadRow.h"
#include "depotrix/shell/gridstyle/FieldPresentation.h"
#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/session/LoginState.h"

#include <QSqlQuery>

namespace {

// Every header column any kind shows, in the order each kind shows its own. Texts hold 50 characters;
// an empty caption is the goods word's or an attribute's.
constexpr ReportColumn kColumns[] = {
    ReportColumn::date(col::RQ, "单据日期", 10),
    ReportColumn::text(col::ID, "单据编号", 16, 50),
    ReportColumn::text("SHMC", "单据状态", 8, 50),
    ReportColumn::text("ZZMC", "整单终止", 8, 50),
    ReportColumn::text(col::LXMC, "类型", 10, 50),
    ReportColumn::text(col::DCCKMC, "调出仓库", 12, 50),
    ReportColumn::text(col::DRCKMC, "调入仓库", 12, 50),
    ReportColumn::text(col::CKMC, "仓库", 12, 50),
    ReportColumn::text(col::SPBM, "", 12, 50),
    ReportColumn::text(col::SPMC, "", 20, 50),
    ReportColumn::text(col::SX01, "", 8, 50),
    ReportColumn::text(col::SX02, "", 8, 50),
    ReportColumn::text(col::JLDW, "单位", 4, 50),
    ReportColumn::number(col::SL, "数量"),
    ReportColumn::text(col::DWMC, "往来单位", 20, 50),
    ReportColumn::number(col::ZSL, "总数量"),
    ReportColumn::number(col::ZJE, "总金额"),
    ReportColumn::text(col::JBRMC, "经办人", 8, 50),
    ReportColumn::text(col::DHDD, "到货地点", 20, 50),
    ReportColumn::text(col::LXR, "联系人", 8, 50),
    ReportColumn::text(col::LXDH, "联系电话", 12, 50),
    ReportColumn::text(col::HTH, "合同号", 12, 50),
    ReportColumn::text(col::ZDR, "制单人", 8, 50),
    ReportColumn::text(col::SHR, "审核人", 8, 50),
    ReportColumn::text(col::BZ, "备注", 30, 50),
};

// One kind's header table, the columns it shows in display order, and the caption its LXMC column
// takes. The caption is empty for every layout whose column list has no LXMC.
struct Layout {
    const char *table;
    QStringList columns; // SHMC and ZZMC are computed from SH and ZZ
    const char *typeLabel;
};

// The nine kinds the search knows, with the header columns each shows.
const QList<Layout> &layouts()
{
    // Lists shared by several kinds: stock for RKD_ZB and CKD_ZB, order for DHD_ZB, warehouse for
    // PDD_ZB and BHD_ZB, goods for CLD_ZB and ASS_ZB, whose header carries one goods item (SPBM).
    // SGD_ZB and DBD_ZB spell their own lists below.
    static const QStringList stock{col::RQ,  col::ID,  "SHMC",     col::LXMC, col::CKMC, col::DWMC,
                                   col::ZSL, col::ZJE, col::JBRMC, col::ZDR,  col::SHR,  col::BZ};
    static const QStringList order{col::RQ,   col::ID,  "SHMC",    "ZZMC",   col::DWMC, col::ZSL, col::ZJE, col::JBRMC,
                                   col::DHDD, col::LXR, col::LXDH, col::HTH, col::ZDR,  col::SHR, col::BZ};
    static const QStringList warehouse{col::RQ,  col::ID,    "SHMC",   col::CKMC, col::ZSL,
                                       col::ZJE, col::JBRMC, col::ZDR, col::SHR,  col::BZ};
    static const QStringList goods{col::RQ,   col::ID,   "SHMC",  col::CKMC,  col::SPBM, col::SPMC, col::SX01,
                                   col::SX02, col::JLDW, col::SL, col::JBRMC, col::ZDR,  col::SHR,  col::BZ};
    // The first entry is the kind the constructor chooses. A function-local static is built once,
    // on the first call, so layoutOf can hand out pointers into this list that stay valid.
    static const QList<Layout> all{
        {tbl::RKD_ZB, stock, "入库类型"},
        {tbl::CKD_ZB, stock, "出库类型"},
        {tbl::DHD_ZB, order, ""},
        {tbl::SGD_ZB,
         {col::RQ, col::ID, "SHMC", "ZZMC", col::DWMC, col::ZSL, col::ZJE, col::JBRMC, col::DHDD, col::LXR, col::LXDH,
          col::ZDR, col::SHR, col::BZ},
         ""},
        {tbl::DBD_ZB,
         {col::RQ, col::ID, "SHMC", col::DCCKMC, col::DRCKMC, col::ZSL, col::ZJE, col::JBRMC, col::ZDR, col::SHR,
          col::BZ},
         ""},
        {tbl::PDD_ZB, warehouse, ""},
        {tbl::BHD_ZB, warehouse, ""},
        {tbl::CLD_ZB, goods, ""},
        {tbl::ASS_ZB, goods, ""},
    };
    return all;
}

// Matches ignoring letter case, so a catalogue row spelled "rkd_zb" still finds the RKD_ZB layout.
// Returns null for a table with no layout, which kinds() skips and chooseKind() rejects.
const Layout *layoutOf(const QString &table)
{
    for (const Layout &layout : layouts())
        if (table.compare(QLatin1String(layout.table), Qt::CaseInsensitive) == 0)
            return &layout;
    return nullptr;
}

// SHMC and ZZMC have no stored column of their own. search() selects SH and ZZ for them and turns
// the flag into text, and fields() keeps them out of the conditions.
bool isComputed(const QString &field)
{
    return field == u"SHMC" || field == u"ZZMC";
}

// Transfers have no CKMC column, so search() compares m_kind against this and filters them by
// their two warehouse code columns instead.
const QString kTransfer = tbl::DBD_ZB;

} // namespace

// All of kColumns become fields before chooseKind runs, because chooseKind only toggles visibility
// and relabels fields that already exist. Choosing the first layout here means m_kind and
// m_columns are set from construction on.
DocumentSearch::DocumentSearch(Database &db, const LoginState &state) : Report(db, state)
{
    const ReportFields fields(m_table);
    fields.add(kColumns);
    fields.applyLabels(m_state);
    m_table.setReadOnly(true);
    chooseKind(QString::fromLatin1(layouts().front().table));
}

QList<SearchKind> DocumentSearch::kinds() const
{
    QList<SearchKind> kinds;
    // The catalogue's ID order is kept. Names are trimmed and uppercased before the layout lookup,
    // so each returned table is one chooseKind accepts.
    QSqlQuery query = m_db.exec(
        QStringLiteral("select TableName, BillName from GG_TB_ZB where BillName <> '' order by ID"));
    while (query.next()) {
        const QString table = query.value(0).toString().trimmed().toUpper();
        if (layoutOf(table))
            kinds << SearchKind{table, query.value(1).toString()};
    }
    return kinds;
}

void DocumentSearch::chooseKind(const QString &table)
{
    const Layout *layout = layoutOf(table);
    if (!layout)
        throw DbError(QStringLiteral("单据类型[%1]无效").arg(table));
    // The stored name is the layout's spelling, not the caller's. search() relies on this for its
    // m_kind == kTransfer test and for the detail table name it derives from m_kind.
    m_kind = QString::fromLatin1(layout->table);
    m_columns = layout->columns;
    // Rows of the previous kind are dropped, since their values belong to other columns.
    m_table.clearRows();
    for (int i = 0; i < m_table.fieldCount(); ++i) {
        DataField field = m_table.field(i);
        field.visible = m_columns.contains(field.name);
        // LXMC's caption differs per kind ("入库类型" or "出库类型"). Kinds without LXMC in their layout
        // hide it, so their empty label is never shown.
        if (field.name == col::LXMC)
            field.label = QString::fromUtf8(layout->typeLabel);
        m_table.updateField(i, field);
    }
    // A header's total amount is the goods' cost.
    applyCostHiding(m_table, m_state, QStringLiteral("[ZJE]"));
}

bool DocumentSearch::hasWarehouse() const
{
    return m_columns.contains(col::CKMC);
}

bool DocumentSearch::hasGoods() const
{
    return !m_kind.isEmpty();
}

// The result follows m_columns' order, which is also the display order.
QList<ReportField> DocumentSearch::fields() const
{
    QList<ReportField> fields;
    for (const QString &name : m_columns)
        if (!isComputed(name))
            fields << ReportField{name, m_table.field(name).label};
    return fields;
}

bool DocumentSearch::search(const DocumentSearchRequest &request, const SqlCondition &conditions, MessageSink &messages,
                            Progress *progress)
{
    // The table is cleared first, so a refused or cancelled search leaves an empty result instead
    // of the previous one.
    m_table.clearRows();
    if (m_kind.isEmpty() || lacksDocRight(m_state, m_kind, QStringLiteral("See"), messages))
        return false;
    const SqlDialect &dialect = m_db.dialect();
    QStringList columns;
    for (const QString &name : m_columns) {
        // One select item per entry of m_columns, in its order; the read callback relies on value
        // c belonging to column c.
        columns << (name == u"SHMC"   ? QStringLiteral("Z.SH")
                    : name == u"ZZMC" ? QStringLiteral("Z.ZZ")
                                      : QStringLiteral("Z.") + name);
    }
    // The header is Z, so the shared condition items ("Z.CKBM") apply to every kind.
    SqlStatement statement{
        QStringLiteral("select %1 from %2 Z where 1 = 1").arg(columns.join(QStringLiteral(", ")), m_kind), {}};
    // The statement starts from "where 1 = 1", so each fragment appended here and below can begin
    // with " and", whatever came before it.
    appendFragment(statement, dayRangeFilter(QStringLiteral("Z.RQ"), request.from, request.to));
    if (hasWarehouse()) {
        appendFragment(statement, warehouseFilter(dialect, m_state, request.warehouse, QStringLiteral("Z.CKBM")));
    } else if (m_kind == kTransfer && !m_state.isAdministrator()) {
        // A transfer concerns the operator when either side is one of the operator's warehouses.
        SqlCondition sides = warehouseRightFilter(m_state, QStringLiteral("Z.DCCKBM"), QStringLiteral("or"));
        const SqlCondition target = warehouseRightFilter(m_state, QStringLiteral("Z.DRCKBM"), QStringLiteral("or"));
        // Starting from the always false 1 = 2, the group holds only when one of the or-joined
        // right checks holds. An operator with a single warehouse thus sees a transfer whose
        // source or target is that warehouse. Parameters are appended source side first, matching
        // the text, because the placeholders are positional.
        sides.sql = QStringLiteral(" and (1 = 2") + sides.sql + target.sql + u')';
        sides.params += target.params;
        appendFragment(statement, sides);
    }
    // An empty goods adds no filter. For kinds without SPBM in the header, the detail table is the
    // header's prefix before "_" plus "_MX", so RKD_ZB searches RKD_MX.
    if (!request.goods.isEmpty()) {
        if (m_columns.contains(col::SPBM)) // splits and assemblies: the goods of the header
            appendFragment(statement, {QStringLiteral(" and Z.SPBM = ?"), {request.goods}});
        else
            appendFragment(statement, {QStringLiteral(" and Z.ID in (select ID from %1_MX where SPBM = ?)")
                                           .arg(m_kind.left(m_kind.indexOf(u'_'))),
                                       {request.goods}});
    }
    // AuditChoice::All adds no audit condition. The flag conditions carry no parameters, so they
    // go straight into the text.
    if (request.audit == AuditChoice::Audited)
        statement.sql += QStringLiteral(" and ") + flagOnCondition(QStringLiteral("Z.SH"));
    else if (request.audit == AuditChoice::Pending)
        statement.sql += QStringLiteral(" and ") + flagOffCondition(QStringLiteral("Z.SH"));
    // The caller's conditions come after every filter of this method and are written against the
    // same Z alias.
    appendFragment(statement, conditions);
    statement.sql += QStringLiteral(" order by Z.RQ, Z.ID");

    // Years of documents can be many rows: read forward, decoded by kind, kept compactly.
    CompactRows rows = m_table.compactRows();
    // Field indexes and kinds are looked up once here, so the per-row callback does no name
    // lookups.
    QList<int> fields;
    QList<FieldKind> kinds;
    for (const QString &name : m_columns) {
        fields << m_table.fieldIndex(name);
        kinds << m_table.field(fields.last()).kind;
    }
    const QStringList &names = m_columns; // only read while the rows are built on the second thread
    // readBesideBuilding reports false when the operator cancels on progress. The callback adds
    // one compact row per result row.
    const bool completed = readBesideBuilding(m_db, statement, progress, [&](const ReadRow &row) {
        rows.addRow();
        for (int c = 0; c < names.size(); ++c) {
            const QString &name = names[c];
            const int field = fields[c];
            if (name == u"SHMC") {
                // A set SH flag reads 已审核 and anything else 待审核; ZZ likewise reads 是 or 否.
                rows.setText(field, isFlagOn(row.value(c)) ? QStringLiteral("已审核") : QStringLiteral("待审核"));
            } else if (name == u"ZZMC") {
                rows.setText(field, isFlagOn(row.value(c)) ? QStringLiteral("是") : QStringLiteral("否"));
            } else {
                copyShownValue(row, c, kinds[c], rows, field);
            }
        }
    });
    // On cancel the table stays as cleared at the start, and the partly built rows go away with
    // this method's locals.
    if (!completed)
        return false;
    // The compact rows are moved into the table, so a large result is not copied again.
    m_table.setTransientRows(std::move(rows));
    return true;
}
