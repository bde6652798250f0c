/*
 * Configures and enforces the rules for editing a category tree level by level. Each CategoryKind
 * factory fills in the tables, refusal messages and extra fields for one tree: goods categories,
 * partner categories of one kind, or warehouses. CategoryEditor loads the children of one parent
 * and proposes codes for new rows. It checks each row's code against its parent's and stamps the
 * level at save. Before a code is deleted or changed, it looks for children, members filed by LB,
 * and other tables that use the code.
 */
#include "depotrix/masterdata/CategoryEditor.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/lookup/CodeInUse.h"
#include "depotrix/shell/lookup/NextCode.h"

#include "common/Database.h"

CategoryKind CategoryKind::goodsCategories()
{
    return {CategorySource::goodsCategories(), tbl::BM_SP, QString(),
            QStringLiteral("请先删除该商品类别所属的商品资料！"),
            QStringLiteral("该类别已有所属的商品资料，编码不能修改！")};
}

CategoryKind CategoryKind::partnerCategories(int kind)
{
    return {CategorySource::partnerCategories(kind), tbl::BM_WLDW, col::DWLX,
            QStringLiteral("请先删除该类别所属的往来单位！"),
            QStringLiteral("该类别已有所属的往来单位，编码不能修改！")};
}

CategoryKind CategoryKind::warehouses()
{
    // Warehouses have no member table, so hasMembers is always false for them. Only children and
    // the using columns can block a warehouse code.
    CategoryKind kind{CategorySource::warehouses(), QString(), QString(), QString(), QString()};
    kind.childrenRefusal = QStringLiteral("请先删除该仓库的下级仓库！");
    kind.detailFields = {{.name = col::DZ, .label = QStringLiteral("地址"), .editableTitle = true},
                         {.name = col::DH, .label = QStringLiteral("电话"), .editableTitle = true},
                         {.name = col::LXR, .label = QStringLiteral("联系人"), .editableTitle = true}};
    kind.usingColumns = {col::CKBM, col::DCCKBM, col::DRCKBM};
    kind.usingTerm = QStringLiteral("仓库");
    return kind;
}

CategoryEditor::CategoryEditor(Database &db, MessageSink &messages, CategoryKind kind)
    : EditedTable(db, messages), m_kind(std::move(kind))
{
}

void CategoryEditor::loadChildren(const QString &parent, int level)
{
    // The fields are added once, on the first load (detected by having none yet). Later loads of
    // another parent reuse them.
    const bool firstLoad = rows().fieldCount() == 0;
    if (firstLoad) {
        rows().addField({.name = col::BM, .label = QStringLiteral("编码"), .editableTitle = true});
        rows().addField({.name = col::MC, .label = QStringLiteral("名称"), .editableTitle = true});
        for (const DataField &detail : m_kind.detailFields)
            rows().addField(detail);
        rows().addField(
            {.name = col::QY_FLAG, .kind = FieldKind::Flag, .label = QStringLiteral("启用"), .editableTitle = true});
        rows().addField({.name = col::FL, .visible = false});
        rows().addField({.name = col::CC, .kind = FieldKind::Integer, .visible = false});
        if (m_kind.source.isPartners())
            rows().addField({.name = col::LX, .kind = FieldKind::Integer, .visible = false});
    }
    m_parent = parent;
    m_level = level;
    // The parent and level are stored before loading, because appendRow, rowProblem and
    // prepareRowForSave read them.
    const QString table = db().dialect().quoteIdentifier(m_kind.source.table);
    if (m_kind.source.isPartners())
        rows().load(db(),
                    QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE FL = ? AND LX = ? ORDER BY BM"),
                    {parent, m_kind.source.partnerKind});
    else
        rows().load(db(), QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE FL = ? ORDER BY BM"),
                    {parent});
    rows().setUpdateTable(m_kind.source.table, {col::BM});
    // Typed codes are checked only once, on the first load, so loading another parent does not set
    // the check up again.
    if (firstLoad)
        checkTypedCodes(m_kind.source.table);
}

int CategoryEditor::appendRow()
{
    const QString lastCode = rows().rowCount() > 0 ? rows().text(rows().rowCount() - 1, col::BM) : QString();
    // For a top-level partner category, codes are grouped by the partner kind rather than by a
    // parent, because the top has no code to prefix.
    const bool partnerTop = m_kind.source.isPartners() && m_parent == nodedata::kTopLevel;
    const QString code = partnerTop ? nextCode(db(), lastCode, QString::number(m_kind.source.partnerKind),
                                               QStringLiteral("01"), m_kind.source.table, CodeGrouping::PartnerKind)
                                    : nextCode(db(), lastCode, m_parent, QStringLiteral("01"), m_kind.source.table,
                                               CodeGrouping::Parent);
    const int row = rows().appendRow();
    // If no code could be proposed, BM is left blank and rowProblem reports it at save.
    if (!code.isEmpty())
        rows().setValue(row, col::BM, code);
    rows().setValue(row, col::FL, m_parent);
    rows().setValue(row, col::QY_FLAG, QStringLiteral("T"));
    if (m_kind.source.isPartners())
        rows().setValue(row, col::LX, m_kind.source.partnerKind);
    return row;
}

QString CategoryEditor::rowProblem(int row) const
{
    // Tested in this order, a later failing test replacing the message of an earlier one.
    const QString code = rows().text(row, col::BM);
    QString problem;
    // The comparison ignores case. For example, under parent "01" the code "0201" fails. An empty
    // code also fails this test, but the next test replaces the message.
    if (m_parent != nodedata::kTopLevel && code.left(m_parent.size()).compare(m_parent, Qt::CaseInsensitive) != 0)
        problem = QStringLiteral("当前行[编码]的前%1位必须是[%2]！").arg(m_parent.size()).arg(m_parent);
    if (code.isEmpty())
        problem = QStringLiteral("当前行[编码]还没有填呢！");
    if (code == nodedata::kTopLevel)
        problem = QStringLiteral("当前行[编码]不能为[*]！");
    return problem;
}

void CategoryEditor::prepareRowForSave(int row)
{
    // CC gets the level passed to loadChildren, whatever the row's level was before.
    rows().setValue(row, col::CC, m_level);
}

bool CategoryEditor::hasChildren(const QString &code)
{
    // Any row whose FL is the code counts as a child. LIMIT 1 stops at the first one, and a valid
    // scalar means at least one row exists.
    return db()
        .scalar(QStringLiteral("SELECT 1 FROM ") + db().dialect().quoteIdentifier(m_kind.source.table)
                    + QStringLiteral(" WHERE FL = ?") + db().dialect().limitClause(1),
                {code})
        .isValid();
}

bool CategoryEditor::hasMembers(const QString &code)
{
    if (m_kind.memberTable.isEmpty())
        return false;
    const SqlDialect &d = db().dialect();
    // A starts-with LIKE makes members filed under a descendant count too. For example, code 01
    // matches an LB of 0101.
    QString sql = QStringLiteral("SELECT 1 FROM ") + d.quoteIdentifier(m_kind.memberTable) + QStringLiteral(" WHERE ")
                  + d.likeExpression(col::LB);
    QVariantList params{SqlDialect::startsWithPattern(code)};
    if (!m_kind.memberKindColumn.isEmpty()) {
        sql += QStringLiteral(" AND ") + d.quoteIdentifier(m_kind.memberKindColumn) + QStringLiteral(" = ?");
        // For partner categories, only members of the editor's partner kind count.
        params << m_kind.source.partnerKind;
    }
    return db().scalar(sql + d.limitClause(1), params).isValid();
}

QString CategoryEditor::codeEditRefusal(const QString &code, CodeEdit edit)
{
    const bool deleting = edit == CodeEdit::Delete;
    // Children are checked first, then members, then the using columns; the first one found gives
    // the refusal.
    if (hasChildren(code))
        return deleting ? m_kind.childrenRefusal : QStringLiteral("该类别已有下级类别，编码不能修改！");
    if (hasMembers(code))
        return deleting ? m_kind.membersRefusal : m_kind.membersLockCode;
    return codeInUseRefusal(db(), m_kind.usingColumns, code, m_kind.usingTerm, edit);
}

QStringList CategoryEditor::codeUsers()
{
    // The category table itself, then any member table, then the tables found through the using
    // columns.
    QStringList tables{m_kind.source.table};
    if (!m_kind.memberTable.isEmpty())
        tables << m_kind.memberTable;
    return tables + tablesUsingCodes(db(), m_kind.usingColumns);
}
