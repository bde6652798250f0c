/*
 * Edits trading partners in BM_WLDW, one kind (DWLX) at a time, as a PagedEditedTable. The
 * constructor lays out the grid fields, makes BM the update key and sets up code checks.
 * pageCondition joins the kind, the category and the search filter. addRow checks mayAddRows, then
 * fillNewRow fills the code, category, kind and enabled flag. Deleting or recoding a code is
 * refused when a DWBM column elsewhere holds it.
 */
#include "depotrix/masterdata/PartnerController.h"

#include "depotrix/shell/catalogue/StoredNames.h"
#include "depotrix/shell/lookup/CategoryTree.h"
#include "depotrix/shell/lookup/CodeInUse.h"
#include "depotrix/shell/lookup/NextCode.h"
#include "depotrix/shell/lookup/RebuildPinyin.h"
#include "depotrix/shell/lookup/SearchFilter.h"

#include "common/Database.h"
#include "common/IniFile.h"
#include "common/MessageSink.h"

const QString PartnerController::kSettingsSection = QStringLiteral("FormZL_WLDW");
// The partner picker builds this class with this section, so its page size is kept apart from the
// form's.
const QString PartnerController::kPickerSettingsSection = QStringLiteral("FormChoiceWldw");

namespace {

const QString kTable = tbl::BM_WLDW;
const QString kCategory = col::LB;
const QString kTerm = QStringLiteral("往来单位");

struct PartnerColumn {
    const char *name;
    FieldKind kind;
    bool visible;
    const char *label;
};

// The grid's columns in their order.
const PartnerColumn kColumns[] = {
    {col::BM, FieldKind::Text, true, "编码"},           {col::MC, FieldKind::Text, true, "名称"},
    {col::DZ, FieldKind::Text, true, "地址"},           {col::DH, FieldKind::Text, true, "电话"},
    {col::SJ, FieldKind::Text, false, "手机"},          {col::CZ, FieldKind::Text, false, "传真"},
    {col::LXR, FieldKind::Text, true, "联系人"},        {col::NSBH, FieldKind::Text, false, "纳税编号"},
    {col::KHYH, FieldKind::Text, false, "开户银行"},    {col::YHZH, FieldKind::Text, false, "银行帐号"},
    {col::WEBSITE, FieldKind::Text, false, "网址"},     {col::EMAIL, FieldKind::Text, false, "邮箱"},
    {col::DWLX, FieldKind::Integer, false, "单位类型"}, {col::BZ, FieldKind::Text, false, "备注"},
    {col::JP, FieldKind::Text, true, "简拼"},           {col::LB, FieldKind::Text, true, "类别"},
    {col::QY_FLAG, FieldKind::Flag, true, "启用"},
};

} // namespace

// The kind numbers are the DWLX values that pageCondition filters on and fillNewRow stores.
const QList<PartnerGroup> &PartnerGroup::all()
{
    static const QList<PartnerGroup> kinds{
        {1, QStringLiteral("供货商")}, {2, QStringLiteral("客户")}, {3, QStringLiteral("内设机构")}};
    return kinds;
}

QString PartnerGroup::captionOf(int kind)
{
    // An unknown kind gives an empty caption, so listTitle would end in "-".
    for (const PartnerGroup &k : all())
        if (k.kind == kind)
            return k.caption;
    return {};
}

PartnerController::PartnerController(Database &db, MessageSink &messages, QString settingsSection)
    : PagedEditedTable(db, messages, kTable, std::move(settingsSection)), m_dialect(db.dialect())
{
    addFields();
    rows().setUpdateTable(kTable, {col::BM});
    checkTypedCodes(kTable);
    keepInitialsOfName();
}

void PartnerController::addFields()
{
    for (const PartnerColumn &c : kColumns) {
        DataField field;
        field.name = QString::fromLatin1(c.name);
        field.kind = c.kind;
        field.visible = c.visible;
        field.label = QString::fromUtf8(c.label);
        // Every title but the initials column (JP) can be edited.
        field.editableTitle = field.name != col::JP;
        rows().addField(field);
    }
}

bool PartnerController::selectKind(int kind)
{
    // The old kind comes back when the reload is refused, so kind, category and rows stay in step.
    const int previousKind = m_kind;
    m_kind = kind;
    // A new kind starts at the root of its tree, whose text is the kind's caption followed by
    // "类别".
    if (selectCategory(nodedata::kAll, kindCaption() + QStringLiteral("类别")))
        return true;
    m_kind = previousKind;
    return false;
}

SqlCondition PartnerController::pageCondition() const
{
    // All three parts are ANDed; the dialect copied at construction builds the category and filter
    // SQL.
    return SqlCondition::allOf({SqlCondition{QStringLiteral("DWLX = ?"), {m_kind}},
                                categoryCondition(m_dialect, category()),
                                makePartnerFilter(filterItem(), filterText()).toSql(m_dialect)});
}

bool PartnerController::mayAddRows()
{
    return mayAddUnder(CategorySource::partnerCategories(m_kind), kindCaption() + QStringLiteral("类别"));
}

std::optional<int> PartnerController::addRow()
{
    if (!mayAddRows())
        return std::nullopt;
    const int row = rows().appendRow();
    fillNewRow(row);
    return row;
}

void PartnerController::fillNewRow(int row)
{
    // The code follows the row just above, not the table's last code; row 0 passes an empty code,
    // "0001" as the start, and grouping by category.
    const QString codeBefore = row > 0 ? rows().text(row - 1, col::BM) : QString();
    const QString code = nextCode(db(), codeBefore, category(), QStringLiteral("0001"), kTable, CodeGrouping::Category);
    if (!code.isEmpty())
        rows().setValue(row, col::BM, code);
    // Under the root or another non-real node LB stays empty, and rowProblem then names the
    // missing category.
    if (isRealCategory())
        rows().setValue(row, kCategory, category());
    rows().setValue(row, col::DWLX, m_kind);
    rows().setValue(row, col::QY_FLAG, QStringLiteral("T"));
}

bool PartnerController::rebuildPinyin()
{
    // Refused while edits remain unsaved, so the rebuild only works on saved rows.
    if (!offerSaveBeforeReload() || rows().hasPendingUpdates())
        return false;
    return ::rebuildPinyin(db(), rows(), messages());
}

QString PartnerController::listTitle() const
{
    return kTerm + u'-' + kindCaption();
}

QString PartnerController::rowProblem(int row) const
{
    // The category is checked before the code.
    return missingItem(row, {{kCategory, QStringLiteral("类别")}, {col::BM, QStringLiteral("编码")}});
}

QString PartnerController::codeEditRefusal(const QString &code, CodeEdit edit)
{
    // A code is in use when any table's DWBM column holds it.
    return codeInUseRefusal(db(), {col::DWBM}, code, kTerm, edit);
}

QStringList PartnerController::codeUsers()
{
    return tablesUsingCodes(db(), {col::DWBM});
}
