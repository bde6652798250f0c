/*
 * Edits one of the small code tables listed by KindTable::all (code, name, enabled flag) on top of
 * EditedTable. The constructor sets up three fields. load reads every row in code order and makes
 * BM the key of updates. appendRow proposes the next code and enables the row. The protected
 * overrides supply the row check (code filled), the refusal to delete or recode a code that the
 * kind's usingTable holds, and the close question.
 */
#include "depotrix/masterdata/KindTableEditor.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/lookup/NextCode.h"

#include "common/Database.h"

namespace {

// Two wordings of the unsaved-changes question; the position table uses the second.
const QString kNotSaved = QStringLiteral("数据没有保存，您确信要退出吗");
const QString kStillNotSaved = QStringLiteral("数据还没有保存，您确信要退出吗？");

} // namespace

const QList<KindTable> &KindTable::all()
{
    // A document header names its kind by code in LXBM; an employee his position in ZW. Both document
    // headers have LXBM, so the kind's own document table is asked, not every table with the column.
    static const QList<KindTable> tables{
        {QStringLiteral("ZL_RKLX"), tbl::BM_RKLX, QStringLiteral("入库类型"), kNotSaved, QStringLiteral("入库类型"),
         tbl::RKD_ZB, col::LXBM, QStringLiteral("入库单")},
        {QStringLiteral("ZL_CKLX"), tbl::BM_CKLX, QStringLiteral("出库类型"), kNotSaved, QStringLiteral("出库类型"),
         tbl::CKD_ZB, col::LXBM, QStringLiteral("出库单")},
        {QStringLiteral("ZL_ZW"), tbl::BM_ZW, QStringLiteral("职务资料"), kStillNotSaved, QStringLiteral("职务"),
         tbl::BM_YG, col::ZW, QStringLiteral("员工资料")},
    };
    return tables;
}

KindTableEditor::KindTableEditor(Database &db, MessageSink &messages, KindTable table)
    : EditedTable(db, messages), m_table(std::move(table))
{
    // Size 2 fits the two-digit codes proposed from "01".
    rows().addField({.name = col::BM, .label = QStringLiteral("编码"), .size = 2, .editableTitle = true});
    rows().addField({.name = col::MC, .label = QStringLiteral("名称"), .size = 20, .editableTitle = true});
    rows().addField(
        {.name = col::QY_FLAG, .kind = FieldKind::Flag, .label = QStringLiteral("启用"), .editableTitle = true});
    checkTypedCodes(m_table.table);
}

void KindTableEditor::load()
{
    // No QY_FLAG condition, so disabled rows are listed too; the table name is quoted by the
    // dialect.
    rows().load(db(), QStringLiteral("SELECT BM, MC, QY_FLAG FROM ") + db().dialect().quoteIdentifier(m_table.table)
                          + QStringLiteral(" ORDER BY BM"));
    // Saves update m_table.table by BM.
    rows().setUpdateTable(m_table.table, {col::BM});
}

int KindTableEditor::appendRow()
{
    // With an empty grid lastCode is empty, and "01" is passed as the starting code.
    const QString lastCode = rows().rowCount() > 0 ? rows().text(rows().rowCount() - 1, col::BM) : QString();
    const QString code = nextCode(db(), lastCode, QString(), QStringLiteral("01"), m_table.table, CodeGrouping::None);
    const int row = rows().appendRow();
    // When no code is proposed BM stays blank, and rowProblem then reports the row.
    if (!code.isEmpty())
        rows().setValue(row, col::BM, code);
    rows().setValue(row, col::QY_FLAG, QStringLiteral("T"));
    return row;
}

QString KindTableEditor::rowProblem(int row) const
{
    return rows().text(row, col::BM).isEmpty() ? QStringLiteral("当前行[编码]还没有填呢！") : QString();
}

QString KindTableEditor::codeEditRefusal(const QString &code, CodeEdit edit)
{
    const SqlDialect &d = db().dialect();
    // Only existence matters: one row at most is read, and used is whether scalar's result is
    // valid.
    const bool used = db().scalar(QStringLiteral("SELECT 1 FROM ") + d.quoteIdentifier(m_table.usingTable)
                                      + QStringLiteral(" WHERE ") + d.quoteIdentifier(m_table.usingColumn)
                                      + QStringLiteral(" = ?") + d.limitClause(1),
                                  {code})
                          .isValid();
    if (!used)
        return {};
    // The message names the row's term, the using table's caption, and whether deleting or
    // changing the code was refused.
    return QStringLiteral("该[%1]在[%2]中已使用，%3")
        .arg(m_table.term, m_table.usingCaption,
             edit == CodeEdit::Delete ? QStringLiteral("不能删除！") : QStringLiteral("不能修改编码！"));
}

QStringList KindTableEditor::codeUsers()
{
    // Only the kind's own using table holds its codes.
    return {m_table.usingTable};
}
