/*
 * Totals the audited documents of one kind per value of a grouping, and fills the report table
 * with one row per group plus a total row. A fixed table indexed by SummaryKind supplies the
 * kind's field names, labels, report key and the table prefix the SQL joins. The constructor
 * defines the fields and then sets the first grouping. compute picks its group expressions from
 * m_grouping and reads the summed fields by their position after BM and MC.
 */
#include "depotrix/reports/DocumentSummaryReport.h"

#include "depotrix/reports/PeriodReportTexts.h"
#include "depotrix/reports/ReportFields.h"
#include "depotrix/reports/ReportFilters.h"
#include "depotrix/reports/ReportRows.h"

#include "common/Database.h"
#include "common/DbError.h"
#include "common/SqlValues.h"
#include "common/StoredFlag.h"
#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/gridstyle/FieldPresentation.h"
#include "depotrix/shell/rights/RightsChecks.h"
#include "depotrix/shell/session/LoginState.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

// One kind's texts: the caption, the report key, and the table prefix joined as prefix_ZB and
// prefix_MX. Then come the quantity and amount fields with their labels, and the grouping by the
// kind's own document type.
struct KindText {
    const char *caption;
    const char *key;
    const char *table;
    const char *quantityField;
    const char *amountField;
    const char *quantityLabel;
    const char *amountLabel;
    const char *typeGrouping; // the kind's own grouping by document type, or none
};

const KindText &textOf(SummaryKind kind)
{
    // Entries stand in SummaryKind's order, since textOf indexes the array by the enum's value.
    static const KindText texts[] = {
        {"订货情况汇总表", "RK_001", "DHD", "DHSL", "DHJE", "订货|数量", "订货|金额", nullptr},
        {"申购情况汇总表", "RK_003", "SGD", "SGSL", "SGJE", "申购|数量", "申购|金额", nullptr},
        {"入库情况汇总表", "RK_101", "RKD", "RKSL", "RKJE", "入库数量", "入库金额", "入库类型"},
        {"出库情况汇总表", "CK_101", "CKD", "CKSL", "CKJE", "出库数量", "出库金额", "出库类型"},
    };
    return texts[int(kind)];
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Quantities, the received and outstanding ones included, are read at 4 decimals and amounts at 2.
constexpr int kQuantityScale = 4;
constexpr int kAmountScale = 2;
const QString kTotalCaption = QStringLiteral("合计");
const QString kUncategorised = QStringLiteral("请归类");

} // namespace

// defineFields must run before setGrouping, which relabels fields 0 and 1 and so needs them to
// exist.
DocumentSummaryReport::DocumentSummaryReport(Database &db, const LoginState &state, SummaryKind kind)
    : Report(db, state, text(textOf(kind).caption), ReportTitle::Alone), m_kind(kind)
{
    defineFields();
    setGrouping(groupings().front());
}
QString DocumentSummaryReport::reportKey() const
{
    return QString::fromLatin1(textOf(m_kind).key);
}

QString DocumentSummaryReport::shortName() const
{
    return printFormatName(reportKey());
}

TemplateVariables DocumentSummaryReport::templateVariables() const
{
    return periodVariables(dateText(m_from), dateText(m_to)) << TemplateVariable{QStringLiteral("名称"), m_grouping};
}

bool DocumentSummaryReport::isDocumentTotal() const
{
    return m_kind == SummaryKind::Orders || m_kind == SummaryKind::Requests;
}

bool DocumentSummaryReport::groupsByDate() const
{
    return m_grouping == u"日期" || m_grouping == u"年月";
}

QStringList DocumentSummaryReport::groupings() const
{
    if (isDocumentTotal())
        return {text("往来单位"), text("日期"), text("年月"), text("经办人")};
    // The last entry is the kind's type grouping (入库类型 or 出库类型); compute reaches it through its
    // final else branch.
    return {text("仓库"),
            text("日期"),
            text("年月"),
            text("类别"),
            text("经办人"),
            text("往来单位"),
            text(textOf(m_kind).typeGrouping)};
}

void DocumentSummaryReport::defineFields()
{
    const KindText &kind = textOf(m_kind);
    const ReportFields fields(m_table);
    // Field order matters: BM and MC are 0 and 1, and the quantity and amount are 2 and 3. For
    // orders and requests the received and outstanding quantities are 4 and 5. compute and
    // setGrouping address them by these positions.
    fields.text(col::BM, QString(), 15, 15);
    fields.text(col::MC, QString(), 30, 50);
    fields.number(QString::fromLatin1(kind.quantityField), text(kind.quantityLabel));
    fields.number(QString::fromLatin1(kind.amountField), text(kind.amountLabel));
    if (isDocumentTotal()) {
        fields.number(col::YDSL, text("已到货数量"));
        fields.number(col::WDSL, text("未到货数量"));
    }
    m_table.setReadOnly(true);
    // SGJE is not among the usual cost columns; a request's amount is a purchase cost all the same.
    applyCostHiding(m_table, m_state, QStringLiteral("[SGJE]"));
}

void DocumentSummaryReport::setGrouping(const QString &grouping)
{
    // Clearing and relabelling happen only after the check, so a rejected grouping leaves the
    // report unchanged.
    if (!groupings().contains(grouping))
        throw DbError(QStringLiteral("汇总方式[%1]无效").arg(grouping));
    m_grouping = grouping;
    m_table.clearRows();
    DataField code = m_table.field(0);
    DataField name = m_table.field(1);
    // Date groupings show the date text itself in BM, labelled with the bare word (日期). The other
    // groupings get a pair such as 仓库编码 and 仓库名称.
    code.label = groupsByDate() ? grouping : grouping + QStringLiteral("编码");
    name.label = grouping + QStringLiteral("名称");
    name.visible = !groupsByDate();
    m_table.updateField(0, code);
    m_table.updateField(1, name);
}

void DocumentSummaryReport::compute(const QDate &from, const QDate &to, const SqlCondition &conditions)
{
    m_from = from;
    m_to = to;
    m_table.clearRows();
    const SqlDialect &dialect = m_db.dialect();
    QString code;
    QString name;
    // For 日期 and 年月, code and name are the same text expression, so the group by lists it twice
    // without changing the groups.
    if (m_grouping == u"仓库")
        code = QStringLiteral("Z.CKBM"), name = QStringLiteral("Z.CKMC");
    else if (m_grouping == u"日期")
        code = name = dialect.dayText(QStringLiteral("Z.RQ"));
    else if (m_grouping == u"年月")
        code = name = dialect.yearMonthText(QStringLiteral("Z.RQ"));
    else if (m_grouping == u"类别")
        code = QStringLiteral("L.BM"), name = QStringLiteral("L.MC");
    else if (m_grouping == u"经办人")
        code = QStringLiteral("Z.JBRBM"), name = QStringLiteral("Z.JBRMC");
    else if (m_grouping == u"往来单位")
        code = QStringLiteral("Z.DWBM"), name = QStringLiteral("Z.DWMC");
    else
        code = QStringLiteral("Z.LXBM"), name = QStringLiteral("Z.LXMC");
    const QString table = QString::fromLatin1(textOf(m_kind).table);
    // Only headers whose SH flag is on count. The sums come in the field order: SL and JE, then
    // YDSL and WDSL for orders and requests.
    SqlStatement statement{
        QStringLiteral("select %1, %2, sum(M.SL), sum(M.JE)%3 from %4_ZB Z join %4_MX M on Z.ID = M.ID "
                       "join BM_SP S on M.SPBM = S.BM%5 where %6")
            .arg(code, name, isDocumentTotal() ? QStringLiteral(", sum(M.YDSL), sum(M.WDSL)") : QString(), table,
                 // Goods whose category is missing keep their lines, under "请归类", so every grouping has
                 // the same total.
                 m_grouping == u"类别" ? QStringLiteral(" left join BM_SPLB L on S.LB = L.BM") : QString(),
                 flagOnCondition(QStringLiteral("Z.SH"))),
        {}};
    appendFragment(statement, dayRangeFilter(QStringLiteral("Z.RQ"), from, to));
    appendFragment(statement, conditions);
    // For stock-ins and stock-outs the operator's warehouse rights are appended after the caller's
    // conditions, so no condition can widen them.
    if (!isDocumentTotal())
        appendFragment(statement, warehouseRightFilter(m_state, QStringLiteral("Z.CKBM")));
    statement.sql += QStringLiteral(" group by %1, %2").arg(code, name);

    // Query columns from 2 onward map one to one onto fields from 2 onward: 2 sums, or 4 for
    // orders and requests.
    const int sumCount = isDocumentTotal() ? 4 : 2;
    QStringList summed;
    for (int i = 0; i < sumCount; ++i)
        summed << m_table.field(2 + i).name;
    ColumnSums sums(m_table, summed);
    QList<QVariantList> rows;
    QSqlQuery query = m_db.exec(statement.sql, statement.params);
    while (query.next()) {
        QVariantList row(m_table.fieldCount());
        row[0] = query.value(0).toString();
        // Goods whose category has no match get a null L.BM; their row gets an empty code and the
        // name 请归类.
        row[1] = query.value(0).isNull() && m_grouping == u"类别" ? kUncategorised : query.value(1).toString();
        for (int i = 0; i < sumCount; ++i) {
            // Only index 1, the amount, takes 2 decimals; the others are quantities.
            const Decimal value = toDecimal(query.value(2 + i), i == 1 ? kAmountScale : kQuantityScale);
            // A zero sum stays a null cell, shown blank.
            if (!value.isZero())
                row[2 + i] = QVariant::fromValue(value);
        }
        sums.addRow(row);
        rows << row;
    }
    // Prepending before the stable sort keeps the total ahead of any group whose code compares
    // equal to its own. Grouped by date, "合计" in BM starts with a character that compares above
    // the digit a date text starts with, so it lands after the dates.
    rows.prepend(sums.totalRow(groupsByDate() ? col::BM : col::MC, kTotalCaption));
    // The rows stand in code order, the total row too: after the dates, before the named groups.
    std::stable_sort(rows.begin(), rows.end(), [](const QVariantList &a, const QVariantList &b) {
        return a[0].toString().compare(b[0].toString(), Qt::CaseInsensitive) < 0;
    });
    showRows(m_table, rows);
}

TablePrintRequest DocumentSummaryReport::printRequest() const
{
    TablePrintRequest print;
    // Stock-ins and stock-outs name the grouping in the title as well, and head the page with
    // 开单日期.
    const bool stock = !isDocumentTotal();
    print.title = stock ? caption() + u'-' + m_grouping : caption();
    print.pageHeader = (stock ? QStringLiteral("开单日期:") : QStringLiteral("日期范围:")) + dateText(m_from)
                       + QStringLiteral("至") + dateText(m_to);
    print.pageFooter = QStringLiteral("制表日期：") + dateText(m_state.serverDate);
    print.paperNumber = 9;
    print.titleAlignment = 0;
    print.headerAlignment = 0;
    return print;
}
