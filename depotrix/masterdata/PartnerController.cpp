#include "depotrix/masterdata/PartnerController.h"

#include "depotrix/shell/lookup/CategoryTree.h"
#include "depotrix/shell/lookup/CodeInUse.h"
#include "depotrix/shell/lookup/NextCode.h"
#include "depotrix/shell/lookup/RebuildPinyin.h"
#include "depotrix/shell/lookup/SearchFilter.h"

#include "common/Database.h"
#include "common/IniFile.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"

const QString PartnerController::kSettingsSection = QStringLiteral("FormZL_WLDW");
const QString PartnerController::kPickerSettingsSection = QStringLiteral("FormChoiceWldw");

namespace {

const QString kTable = QStringLiteral("BM_WLDW");
const QString kCode = QStringLiteral("BM");
const QString kCategory = QStringLiteral("LB");
const QString kTerm = QStringLiteral("往来单位");

struct PartnerColumn {
    const char *name;
    FieldKind kind;
    bool visible;
    const char *label;
};

// The grid's columns in their order.
const PartnerColumn kColumns[] = {
    {"BM", FieldKind::Text, true, "编码"},        {"MC", FieldKind::Text, true, "名称"},
    {"DZ", FieldKind::Text, true, "地址"},        {"DH", FieldKind::Text, true, "电话"},
    {"SJ", FieldKind::Text, false, "手机"},       {"CZ", FieldKind::Text, false, "传真"},
    {"LXR", FieldKind::Text, true, "联系人"},     {"NSBH", FieldKind::Text, false, "纳税编号"},
    {"KHYH", FieldKind::Text, false, "开户银行"}, {"YHZH", FieldKind::Text, false, "银行帐号"},
    {"WEBSITE", FieldKind::Text, false, "网址"},  {"EMAIL", FieldKind::Text, false, "邮箱"},
    {"DWLX", FieldKind::Integer, false, "单位类型"}, {"BZ", FieldKind::Text, false, "备注"},
    {"JP", FieldKind::Text, true, "简拼"},        {"LB", FieldKind::Text, true, "类别"},
    {"QY_FLAG", FieldKind::Flag, true, "启用"},
};

} // namespace

const QList<PartnerGroup> &PartnerGroup::all()
{
    static const QList<PartnerGroup> kinds{{1, QStringLiteral("供货商")}, {2, QStringLiteral("客户")},
                                          {3, QStringLiteral("内设机构")}};
    return kinds;
}

QString PartnerGroup::captionOf(int kind)
{
    for (const PartnerGroup &k : all())
        if (k.kind == kind)
            return k.caption;
    return {};
}

PartnerController::PartnerController(Database &db, MessageSink &messages, QString settingsSection)
    : PagedEditedTable(db, messages, kTable, std::move(settingsSection)), m_dialect(db.dialect())
{
    addFields();
    rows().setUpdateTable(kTable, {kCode});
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
        field.editableTitle = field.name != QLatin1String("JP");
        rows().addField(field);
    }
}

bool PartnerController::selectKind(int kind)
{
    const int previousKind = m_kind;
    m_kind = kind;
    if (selectCategory(nodedata::kAll, kindCaption() + QStringLiteral("类别")))
        return true;
    m_kind = previousKind;
    return false;
}

SqlCondition PartnerController::pageCondition() const
{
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
    const QString codeBefore = row > 0 ? rows().text(row - 1, kCode) : QString();
    const QString code = nextCode(db(), codeBefore, category(), QStringLiteral("0001"), kTable, CodeGrouping::Category);
    if (!code.isEmpty())
        rows().setValue(row, kCode, code);
    if (isRealCategory())
        rows().setValue(row, kCategory, category());
    rows().setValue(row, QStringLiteral("DWLX"), m_kind);
    rows().setValue(row, QStringLiteral("QY_FLAG"), QStringLiteral("T"));
}

bool PartnerController::rebuildPinyin()
{
    if (!offerSaveBeforeReload() || rows().hasPendingUpdates())
        return false;
    return ::rebuildPinyin(db(), rows(), messages());
}

QString PartnerController::listTitle() const { return kTerm + u'-' + kindCaption(); }

QString PartnerController::rowProblem(int row) const
{
    return missingItem(row, {{kCategory, QStringLiteral("类别")}, {kCode, QStringLiteral("编码")}});
}

bool PartnerController::refusesDeletion(int row)
{
    if (rows().rowState(row) == RowState::Inserted)
        return false;
    return isCodeInUse(db(), messages(), QStringLiteral("DWBM"), rows().text(row, kCode), kTerm);
}

bool PartnerController::refusesCodeChange(int row)
{
    const std::optional<QString> user = tableUsingCode(db(), QStringLiteral("DWBM"), rows().text(row, kCode));
    if (!user)
        return false;
    messages().warn(QStringLiteral("该[%1]在[%2]中已使用，不能修改编码！").arg(kTerm, *user), kNoticeCaption);
    return true;
}
