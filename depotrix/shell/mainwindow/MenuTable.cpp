/*
 * Holds the main window's menu as one static table of MenuItem entries and maps navigator commands
 * to item names. buildMenu lists each submenu before the items that name it as parent. mainMenu
 * builds the table once and findMenuItem searches it by name. navigatorTarget turns the four-digit
 * code that ends a navigator address into a name from the same table.
 */
#include "depotrix/shell/mainwindow/MenuTable.h"

#include <QHash>

namespace {

// A top-level submenu: it has no parent, no shortcut, and false for the last field.
MenuItem sub(const char *name, const char *caption)
{
    return {QString::fromUtf8(name), QString::fromUtf8(caption), {}, MenuKind::Submenu, {}, false};
}

MenuItem sep(const char *name, const char *parent)
{
    // Every separator has the caption "-" and a name of its own, so it can be found like any other
    // item.
    return {QString::fromUtf8(name), QStringLiteral("-"), QString::fromUtf8(parent), MenuKind::Separator, {}, false};
}

// The braces fill MenuItem's fields by position: name, caption, parent, kind, shortcut, then
// `always`. Reordering the struct's fields would pair these values with the wrong members.
MenuItem item(const char *name, const char *caption, const char *parent, MenuKind kind, const char *shortcut = "",
              bool always = false)
{
    return {QString::fromUtf8(name),     QString::fromUtf8(caption),
            QString::fromUtf8(parent),   kind,
            QString::fromUtf8(shortcut), always};
}

// List order is display order. Parents are named by their `name`, and an item of kind Submenu,
// such as XT_QCJZ under XT, is itself the parent of the entries that follow it. An "&" in a
// caption marks the accelerator letter after it.
QList<MenuItem> buildMenu()
{
    using K = MenuKind;
    return {
        sub("XT", "系统维护(&X)"),
        item("XT_Option", "帐套选项", "XT", K::Modal),
        item("XT_QCJZ", "期初建帐", "XT", K::Submenu),
        item("ZT_Clear", "帐套数据清理", "XT_QCJZ", K::Modal),
        item("ZT_SPKC", "货品期初库存", "XT_QCJZ", K::Child),
        sep("XT_1", "XT"),
        item("XT_ChangeZT", "帐套切换", "XT", K::Modal),
        item("XT_Backup", "数据备份", "XT", K::Modal),
        item("XT_Restore", "数据恢复", "XT", K::Modal),
        item("XT_InOut", "导入导出", "XT", K::Modal),
        item("XT_JZ", "年终结转", "XT", K::Modal),
        sep("XT_2", "XT"),
        item("XT_ChangePass", "密码修改", "XT", K::Modal),
        item("XT_ReLogin", "用户切换", "XT", K::Modal),
        item("XT_QX", "权限设置", "XT", K::Child),
        sep("XT_3", "XT"),
        item("XT_DJGS", "单据格式", "XT", K::Child),
        item("XT_BBGS", "报表格式", "XT", K::Child),
        item("XT_PrinterSetup", "打印设置", "XT", K::Modal, "", true),
        sep("XT_4", "XT"),
        item("XT_UpdateSoft", "软件升级", "XT", K::Command),
        item("XT_UpdateDB", "帐套升级", "XT", K::Modal),
        item("XT_DBLogin", "数据库登录用户", "XT", K::Modal),
        sep("XT_5", "XT"),
        item("XT_LockScreen", "屏幕锁定", "XT", K::Modal, "Ctrl+Alt+L"),
        item("XT_Protect", "屏幕保护", "XT", K::Command, "", true),

        sub("ZL", "基础资料(&J)"),
        item("ZL_CK", "仓库资料", "ZL", K::Child),
        item("ZL_RKLX", "入库类型", "ZL", K::Modal),
        item("ZL_CKLX", "出库类型", "ZL", K::Modal),
        sep("ZL_1", "ZL"),
        item("ZL_ZW", "职务资料", "ZL", K::Modal),
        item("ZL_YG", "员工资料", "ZL", K::Child),
        sep("ZL_2", "ZL"),
        item("ZL_SPLB", "货品类别", "ZL", K::Child),
        item("ZL_SPZL", "货品资料", "ZL", K::Child),
        sep("ZL_3", "ZL"),
        item("ZL_DWLB", "单位类别", "ZL", K::Child),
        item("ZL_WLDW", "往来单位", "ZL", K::Child),
        sep("ZL_4", "ZL"),
        item("ZL_PY", "拼音首字", "ZL", K::Modal),

        sub("YW", "业务管理(&Y)"),
        item("RK_DHD", "订货单(&A)", "YW", K::Child, "Ctrl+Alt+A"),
        item("RK_SGD", "申购单(&S)", "YW", K::Child, "Ctrl+Alt+S"),
        item("RK_RKD", "入库单(&R)", "YW", K::Child, "Ctrl+Alt+R"),
        sep("YW_1", "YW"),
        item("CK_CKD", "出库单(&C)", "YW", K::Child, "Ctrl+Alt+C"),
        item("CK_BHD", "补货单(&B)", "YW", K::Modal, "Ctrl+Alt+B", true),
        sep("YW_2", "YW"),
        item("KC_DBD", "调拨单(&D)", "YW", K::Child, "Ctrl+Alt+D"),
        item("KC_CLD", "拆零单", "YW", K::Child),
        item("KC_ZZD", "组装单", "YW", K::Child),
        item("KC_PDD", "盘点单(&P)", "YW", K::Child, "Ctrl+Alt+P"),

        sub("BB", "业务报表(&B)"),
        item("DH_HZB", "订货情况汇总表", "BB", K::Child),
        item("DH_MXB", "订货情况明细表", "BB", K::Child),
        item("SG_HZB", "申购情况汇总表", "BB", K::Child),
        item("SG_MXB", "申购情况明细表", "BB", K::Child),
        sep("BB_1", "BB"),
        item("RK_HZB", "入库情况汇总表", "BB", K::Child),
        item("RK_MXB", "入库情况明细表", "BB", K::Child),
        item("RK_JJFX", "货品进价分析表", "BB", K::Child),
        item("RK_LSZ", "货品入库流水帐", "BB", K::Child),
        sep("BB_2", "BB"),
        item("CK_HZB", "出库情况汇总表", "BB", K::Child),
        item("CK_MXB", "出库情况明细表", "BB", K::Child),
        item("CK_LXB", "货品出库流向表", "BB", K::Child),
        item("CK_LSZ", "货品出库流水帐", "BB", K::Child),
        sep("BB_3", "BB"),
        item("KC_KCHZB", "货品库存汇总表", "BB", K::Child),
        item("KC_KCMXB", "货品库存明细表", "BB", K::Child),
        item("KC_KCFX", "货品库存分析表", "BB", K::Child),
        item("KC_KCBJ", "货品库存报警表", "BB", K::Child),
        item("KC_DBMXB", "货品调拨明细表", "BB", K::Child),
        item("KC_ZJBDB", "货品增减变动表", "BB", K::Child),
        item("KC_TZ", "货品进出流水帐", "BB", K::Child),
        item("CX_FindDJ", "业务单据查找(&F)", "BB", K::Child),

        sub("FZ", "辅助功能(&F)"),
        item("FZ_PrintBQ", "标签打印(&P)", "FZ", K::Child),
        item("FZ_SystemLog", "系统日志(&L)", "FZ", K::Child, "", true),
        sep("FZ_3", "FZ"),
        item("FZ_JSQ", "袖珍计算器(&J)", "FZ", K::Command, "", true),
        item("FZ_FXQ", "迷你分析器(&F)", "FZ", K::Child),

        sub("Help", "帮助(&H)"),
        item("Help_Help", "操作手册(&H)", "Help", K::Command, "", true),
        item("Help_Rjyl", "日积月累(&R)", "Help", K::Child, "", true),
        sep("Help_1", "Help"),
        item("Help_About", "关于软件(&A)", "Help", K::Modal, "", true),
    };
}

const QHash<int, QString> &navigatorCodes()
{
    // The keys are the four-digit codes that end a navigator address. Every value names an entry
    // of the menu table, so findMenuItem resolves each target.
    static const QHash<int, QString> codes = {
        {1101, QStringLiteral("RK_SGD")},        {1201, QStringLiteral("RK_DHD")},
        {1202, QStringLiteral("RK_RKD")},        {1801, QStringLiteral("DH_HZB")},
        {1802, QStringLiteral("DH_MXB")},        {1803, QStringLiteral("SG_HZB")},
        {1804, QStringLiteral("SG_MXB")},        {1805, QStringLiteral("RK_HZB")},
        {1806, QStringLiteral("RK_MXB")},        {1807, QStringLiteral("RK_JJFX")},
        {1808, QStringLiteral("RK_LSZ")},        {2101, QStringLiteral("CK_CKD")},
        {2103, QStringLiteral("CK_BHD")},        {2801, QStringLiteral("CK_HZB")},
        {2802, QStringLiteral("CK_MXB")},        {2803, QStringLiteral("CK_LXB")},
        {2804, QStringLiteral("CK_LSZ")},        {9901, QStringLiteral("CX_FindDJ")},
        {9902, QStringLiteral("KC_KCHZB")},      {9903, QStringLiteral("KC_KCMXB")},
        {9904, QStringLiteral("KC_KCFX")},       {3101, QStringLiteral("KC_DBD")},
        {3103, QStringLiteral("KC_PDD")},        {3801, QStringLiteral("KC_KCBJ")},
        {3802, QStringLiteral("KC_DBMXB")},      {3803, QStringLiteral("KC_ZJBDB")},
        {3804, QStringLiteral("KC_TZ")},         {4101, QStringLiteral("XT_Option")},
        {4102, QStringLiteral("XT_ChangeZT")},   {4103, QStringLiteral("XT_UpdateDB")},
        {4201, QStringLiteral("XT_DJGS")},       {4202, QStringLiteral("XT_Backup")},
        {4203, QStringLiteral("XT_Restore")},    {4301, QStringLiteral("XT_QX")},
        {4302, QStringLiteral("XT_ChangePass")}, {4303, QStringLiteral("XT_ReLogin")},
        {9101, QStringLiteral("ZL_CK")},         {9102, QStringLiteral("ZL_RKLX")},
        {9103, QStringLiteral("ZL_CKLX")},       {9104, QStringLiteral("ZL_YG")},
        {9105, QStringLiteral("ZL_DWLB")},       {9106, QStringLiteral("ZL_WLDW")},
        {9107, QStringLiteral("ZL_SPLB")},       {9108, QStringLiteral("ZL_SPZL")},
    };
    return codes;
}

} // namespace

const QList<MenuItem> &mainMenu()
{
    // Built on the first call; the static keeps the list valid for the rest of the program, and
    // with it every pointer that findMenuItem hands out.
    static const QList<MenuItem> menu = buildMenu();
    return menu;
}

const MenuItem *findMenuItem(const QString &name)
{
    // A linear scan that returns the first entry with that name, or nullptr when no entry has it.
    for (const MenuItem &m : mainMenu())
        if (m.name == name)
            return &m;
    return nullptr;
}

bool isNavigatorCommand(const QString &address)
{
    // A case-sensitive substring test that matches anywhere in the address.
    return address.contains(QLatin1String("ShowForm"));
}

QString navigatorTarget(const QString &address)
{
    if (!isNavigatorCommand(address))
        return {};
    bool ok = false;
    // right(4) gives the whole string when it is shorter than four characters. Example: an address
    // ending "ShowForm1202" yields 1202 and so "RK_RKD". A code that is not in the table gives an
    // empty string through value().
    const int code = address.right(4).toInt(&ok);
    return ok ? navigatorCodes().value(code) : QString();
}
