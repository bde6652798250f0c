/*
 * Checks applyMenuRights, enableMenuItems, menuEntries and menuCaption against one small menu bar
 * built by MenuFixture. Each test builds a fresh fixture and applies a LoginState made by login.
 * It then reads back each action's enabled state, found by object name, or the entry tree. Rights
 * are given as one string of single-quoted, comma-separated action names.
 */
#include "depotrix/shell/ui/rights/MenuRights.h"

#include "depotrix/shell/session/LoginState.h"
#include "testsupport/QtPrinters.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

// 入库(RK): 入库单 RK_RKD, separator, hidden 期初 RK_QC, submenu 查询 RK_CX (RK_CX1)
struct MenuFixture {
    // Object names are the keys the rights string refers to; for the top-level menu and the
    // submenu the name goes on menuAction(), so they can be found by name like plain actions.
    MenuFixture()
    {
        QMenu *stockIn = bar.addMenu(QStringLiteral("入库(&R)"));
        stockIn->menuAction()->setObjectName(QStringLiteral("RK"));
        add(stockIn, QStringLiteral("RK_RKD"), QStringLiteral("入库单(&I)"));
        separator = stockIn->addSeparator();
        hidden = add(stockIn, QStringLiteral("RK_QC"), QStringLiteral("期初"));
        hidden->setVisible(false);
        QMenu *query = stockIn->addMenu(QStringLiteral("查询"));
        query->menuAction()->setObjectName(QStringLiteral("RK_CX"));
        // The doubled ampersand is an escaped literal, not an accelerator; the entries test
        // expects it back as a single &.
        add(query, QStringLiteral("RK_CX1"), QStringLiteral("&&明细"));
    }

    QAction *add(QMenu *menu, const QString &name, const QString &text)
    {
        QAction *action = menu->addAction(text);
        action->setObjectName(name);
        return action;
    }

    // findChild searches recursively, so submenu actions are found from the bar too; it returns
    // nullptr when no action has the name.
    QAction *find(const QString &name) { return bar.findChild<QAction *>(name); }

    QMenuBar bar;
    QAction *separator = nullptr;
    QAction *hidden = nullptr;
};

// Only the login name and the rights string are set; every other LoginState field keeps its
// default.
LoginState login(const QString &name, const QString &menuRights)
{
    LoginState state;
    state.currentLoginName = name;
    state.menuRights = menuRights;
    return state;
}

TEST(MenuRightsTest, EnablesExactlyTheGrantedItemsAndLeavesSeparatorsAndTopLevel)
{
    MenuFixture m;
    // Disabled beforehand so the check below shows the rights neither enable nor disable
    // separators.
    m.separator->setEnabled(false);
    // 'RK_RKDX' shares RK_RKD's prefix but must not enable it, so names match whole; RK_CX is not
    // listed, so the submenu action ends disabled while its granted child RK_CX1 is enabled.
    applyMenuRights(login(QStringLiteral("li"), QStringLiteral("'RK_QC','RK_CX1','RK_RKDX'")), &m.bar);
    EXPECT_FALSE(m.find(QStringLiteral("RK_RKD"))->isEnabled());
    EXPECT_FALSE(m.find(QStringLiteral("RK_CX"))->isEnabled());
    EXPECT_TRUE(m.find(QStringLiteral("RK_CX1"))->isEnabled());
    EXPECT_FALSE(m.separator->isEnabled()); // untouched
    // The top-level action RK is not in the list yet stays enabled.
    EXPECT_TRUE(m.find(QStringLiteral("RK"))->isEnabled());
    // A hidden action reports itself disabled; the right shows once it is made visible.
    m.hidden->setVisible(true);
    EXPECT_TRUE(m.hidden->isEnabled());
}

TEST(MenuRightsTest, HiddenItemIsStillDisabledByTheRights)
{
    MenuFixture m;
    applyMenuRights(login(QStringLiteral("li"), QStringLiteral("'RK_RKD'")), &m.bar);
    m.hidden->setVisible(true);
    EXPECT_FALSE(m.hidden->isEnabled());
}

TEST(MenuRightsTest, AdministratorGetsAllAndDisableAllWins)
{
    MenuFixture m;
    m.hidden->setVisible(true);
    // An empty rights string grants an ordinary login nothing, even for an action already visible.
    applyMenuRights(login(QStringLiteral("li"), QString()), &m.bar);
    EXPECT_FALSE(m.hidden->isEnabled());
    // ADMIN with an empty rights string still gets every item, the submenu and the hidden one
    // included.
    applyMenuRights(login(QStringLiteral("ADMIN"), QString()), &m.bar);
    for (const char *name : {"RK_RKD", "RK_QC", "RK_CX", "RK_CX1"})
        EXPECT_TRUE(m.find(QString::fromLatin1(name))->isEnabled()) << name;
    QMenu *stockIn = m.find(QStringLiteral("RK"))->menu();
    // With the flag true, RK_CX1 is disabled though only RK_RKD is listed, so the flag overrides
    // both the list and the login; the separator, enabled by default, is left as it was.
    enableMenuItems(login(QStringLiteral("admin"), QString()), stockIn, true, QStringLiteral("'RK_RKD'"));
    EXPECT_FALSE(m.find(QStringLiteral("RK_RKD"))->isEnabled());
    EXPECT_FALSE(m.find(QStringLiteral("RK_CX1"))->isEnabled());
    EXPECT_TRUE(m.separator->isEnabled());
}

TEST(MenuRightsTest, EntriesListVisibleItemsWithPlainCaptions)
{
    MenuFixture m;
    const QList<MenuEntry> entries = menuEntries(&m.bar);
    // Only RK is at top level; its children are 入库单 and the 查询 submenu with one item, each caption
    // stripped of its (&R)-style accelerator.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].key, QStringLiteral("RK"));
    EXPECT_EQ(entries[0].caption, QStringLiteral("入库"));
    ASSERT_EQ(entries[0].children.size(), 2); // separator and hidden item left out
    EXPECT_EQ(entries[0].children[0].caption, QStringLiteral("入库单"));
    EXPECT_EQ(entries[0].children[1].key, QStringLiteral("RK_CX"));
    ASSERT_EQ(entries[0].children[1].children.size(), 1);
    EXPECT_EQ(entries[0].children[1].children[0].caption, QStringLiteral("&明细"));
}

TEST(MenuRightsTest, CaptionDropsAccelerators)
{
    // Drops a parenthesized accelerator together with a trailing ellipsis, removes a lone & marker
    // and turns && into one literal &.
    EXPECT_EQ(menuCaption(QStringLiteral("权限设置(&Q)...")), QStringLiteral("权限设置"));
    EXPECT_EQ(menuCaption(QStringLiteral("&File")), QStringLiteral("File"));
    EXPECT_EQ(menuCaption(QStringLiteral("A && B")), QStringLiteral("A & B"));
}

} // namespace
