/*
 * Answers whether the current operator may use a menu item, a document action, a special right or
 * a warehouse, and builds the SQL condition that limits rows to granted warehouses. Each check
 * lets the administrator through first. Otherwise it parses the matching rights string with
 * RightsSet and looks the item up as a whole entry. The checks that take a MessageSink show a
 * warning through refuse() whenever they return true. The menu check that takes a Database reads
 * QX_CD again from BM_YG instead of using the copy held in OperatorRights.
 */
#include "depotrix/shell/rights/RightsChecks.h"

#include "depotrix/shell/rights/RightsString.h"

#include "common/Database.h"
#include "common/MessageSink.h"
#include "common/NoticeCaption.h"

#include <array>

namespace {

// One document action: the name callers pass, the digit appended to the kind code in QX_DJ, and
// the right's name shown in the refusal.
struct DocAction {
    const char16_t *name;
    char16_t digit;
    const char16_t *rightName;
};

// Digits run 1 to 7 in table order, the same digits DocRightsTable uses; for example "Print" on
// kind RKD is checked as the item RKD5.
constexpr std::array<DocAction, 7> kDocActions = {{
    {u"See", u'1', u"查看权"},
    {u"Add", u'2', u"新增权"},
    {u"Delete", u'3', u"删除权"},
    {u"Export", u'4', u"导出权"},
    {u"Print", u'5', u"打印权"},
    {u"OK", u'6', u"审核权"},
    {u"Not OK", u'7', u"反审权(取消审核权)"},
}};

void refuse(MessageSink &messages, const QString &text)
{
    messages.show({text, kNoticeCaption, MsgIcon::Warning, MsgOk, MsgOk});
}

// Accepts a plain name or a name with one qualifier such as "Z.CKBM"; two or more dots are
// refused, and each part must pass SqlDialect::isPlainIdentifier, because the field is
// concatenated into the condition text rather than bound.
bool isQualifiedIdentifier(const QString &field)
{
    const QStringList parts = field.split(u'.');
    if (parts.size() > 2)
        return false;
    for (const QString &part : parts)
        if (!SqlDialect::isPlainIdentifier(part))
            return false;
    return true;
}

} // namespace

bool lacksMenuRight(const OperatorRights &state, const QString &menuKey)
{
    return !state.isAdministrator() && !RightsSet(state.menuRights).contains(menuKey);
}

bool lacksOtherRight(const OperatorRights &state, const QString &key)
{
    return !state.isAdministrator() && !RightsSet(state.otherRights).contains(key);
}

bool lacksWarehouseRight(const OperatorRights &state, const QString &warehouseCode)
{
    return !state.isAdministrator() && !RightsSet(state.warehouseRights).contains(warehouseCode);
}

bool hidesCosts(const OperatorRights &state)
{
    return lacksOtherRight(state, rightkey::SEE_CB);
}

bool lacksMenuRight(Database &db, const OperatorRights &state, const QString &menuKey, const QString &title,
                    MessageSink &messages)
{
    if (state.isAdministrator())
        return false;
    QString menuRights;
    try {
        menuRights =
            db.scalar(QStringLiteral("SELECT QX_CD FROM BM_YG WHERE BM = ?"), {state.currentUserCode}).toString();
    } catch (const DbError &e) {
        // Unable to read the right counts as not having it.
        messages.failure(QStringLiteral("读取权限"), e.message(), kNoticeCaption);
        return true;
    }
    if (RightsSet(menuRights).contains(menuKey))
        return false;
    refuseMenuItem(title, messages);
    return true;
}

void refuseMenuItem(const QString &title, MessageSink &messages)
{
    refuse(messages, QStringLiteral("对不起，您没有[") + title
                         + QStringLiteral("]操作权限！\r\r请在[系统维护->权限设置->菜单]中设置！"));
}

bool lacksDocRight(const OperatorRights &state, const QString &kind, const QString &action, MessageSink &messages)
{
    // The action is looked up before the administrator check, so an unknown action is refused for
    // the administrator too.
    const auto found = std::find_if(kDocActions.begin(), kDocActions.end(),
                                    [&](const DocAction &a) { return action == QStringView(a.name); });
    if (found == kDocActions.end()) {
        refuse(messages, QStringLiteral("权限错误！"));
        return true;
    }
    if (state.isAdministrator())
        return false;
    // section() keeps the text before the first underscore, or the whole kind when there is none:
    // "RKD_ZB" gives "RKD" and "CKD" stays "CKD".
    const QString kindCode = kind.section(u'_', 0, 0);
    if (RightsSet(state.docRights).contains(kindCode + QChar(found->digit)))
        return false;
    refuse(messages, QStringLiteral("对不起，您没有该单据的[") + QString::fromUtf16(found->rightName)
                         + QStringLiteral("]！\r\r请在[系统维护->权限设置->单据]中设置！"));
    return true;
}

bool lacksOtherRight(Database &db, const OperatorRights &state, const QString &key, MessageSink &messages)
{
    // The silent check decides the outcome; the database is read only to name the right in the
    // refusal.
    if (!lacksOtherRight(state, key))
        return false;
    QString name = key;
    try {
        // An empty or blank MC keeps the key itself as the displayed name.
        const QVariant mc = db.scalar(QStringLiteral("SELECT MC FROM GG_QX WHERE ZJF = ?"), {key});
        if (!mc.toString().trimmed().isEmpty())
            name = mc.toString().trimmed();
    } catch (const DbError &) {
        // The refusal stands; the key names the right when its name cannot be read.
    }
    refuse(messages,
           QStringLiteral("对不起，您没有[") + name + QStringLiteral("]！\r\r请在[系统维护->权限设置->其它]中设置！"));
    return true;
}

SqlCondition warehouseRightFilter(const OperatorRights &state, const QString &field, const QString &conjunction)
{
    return warehouseRightFilter(state.warehouseRights, state.isAdministrator(), field, conjunction);
}

SqlCondition warehouseRightFilter(const QString &warehouseRights, bool administrator, const QString &field,
                                  const QString &conjunction)
{
    // Both checks run before the administrator shortcut, so a bad field or conjunction throws for
    // the administrator too.
    if (!isQualifiedIdentifier(field))
        throw DbError(QStringLiteral("无效的名称：%1").arg(field));
    const QString conj = conjunction.trimmed().toLower();
    if (conj != QLatin1String("and") && conj != QLatin1String("or"))
        throw DbError(QStringLiteral("无效的连接词：%1").arg(conjunction));
    if (administrator)
        return {};
    const RightsSet codes(warehouseRights);
    // With no granted codes the condition is always false, so under "and" the query returns no
    // rows.
    if (codes.isEmpty())
        return {u' ' + conj + QStringLiteral(" 1=2 "), {}};
    SqlCondition condition;
    QStringList marks;
    for (const QString &code : codes.items()) {
        marks << QStringLiteral("?");
        condition.params << code;
    }
    // "%" stands for all warehouses in the warehouse pickers and must pass too.
    marks << QStringLiteral("?");
    condition.params << QStringLiteral("%");
    // For codes 01 and 02 on field Z.CKBM this gives " and Z.CKBM in (?, ?, ?)" with the
    // parameters 01, 02 and %.
    condition.sql = u' ' + conj + u' ' + field + QStringLiteral(" in (") + marks.join(QStringLiteral(", ")) + u')';
    return condition;
}
