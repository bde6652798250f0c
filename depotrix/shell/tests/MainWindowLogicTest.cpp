/*
 * Checks the main window's logic that needs no window. This covers navigator link codes and the
 * menu items they open, the consistency of the menu table, substitution of the goods word in the
 * navigator page, and writing the shipped page only once. It also covers child window placement,
 * the status clock and caption texts, and whether the database counts as local, on both engines.
 */
#include "depotrix/shell/mainwindow/BackupOffer.h"
#include "depotrix/shell/mainwindow/ChildPlacement.h"
#include "depotrix/shell/mainwindow/MenuTable.h"
#include "depotrix/shell/mainwindow/NavigatorPage.h"
#include "depotrix/shell/mainwindow/StatusTexts.h"

#include "testsupport/QtWarnings.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QNetworkInterface>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(NavigatorLinks, CodesDispatchToTheirMenuItems)
{
    // navigatorTarget reads the four digits after "ShowForm", including at the end of a full file
    // URL. Non-digit or unmapped codes, and links of other kinds, give an empty item.
    const struct {
        const char *address;
        const char *item;
    } cases[] = {
        {"ShowForm1202", "RK_RKD"},
        {"file:///opt/depotrix/Navigator/ShowForm9108", "ZL_SPZL"},
        {"ShowForm4303", "XT_ReLogin"},
        {"ShowForm2103", "CK_BHD"},
        {"ShowForm12a4", ""},
        {"ShowForm7777", ""},
        {"help.htm", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(navigatorTarget(QString::fromUtf8(c.address)), QString::fromUtf8(c.item)) << c.address;
    // An unmapped ShowForm link still counts as a navigator command, so it is not opened as an
    // ordinary link.
    EXPECT_TRUE(isNavigatorCommand(QStringLiteral("ShowForm7777")));
    EXPECT_FALSE(isNavigatorCommand(QStringLiteral("help.htm")));
}

TEST(NavigatorLinks, EveryCodeNamesAnItemOfTheMenu)
{
    int codes = 0;
    // Scans every four-digit code. Exactly 44 are mapped, and each must name an item that exists
    // in the menu table.
    for (int code = 1000; code <= 9999; ++code) {
        const QString item = navigatorTarget(QStringLiteral("ShowForm%1").arg(code));
        if (item.isEmpty())
            continue;
        ++codes;
        EXPECT_NE(findMenuItem(item), nullptr) << code;
    }
    EXPECT_EQ(codes, 44);
}

TEST(MainMenu, ItemsHaveUniqueNamesAndKnownParents)
{
    QSet<QString> names;
    // The set holds only the names seen so far, so every parent must come before its children in
    // mainMenu's order.
    for (const MenuItem &item : mainMenu()) {
        EXPECT_FALSE(names.contains(item.name)) << item.name.toStdString();
        names.insert(item.name);
        if (!item.parent.isEmpty()) {
            EXPECT_TRUE(names.contains(item.parent)) << item.name.toStdString();
        }
    }
    ASSERT_NE(findMenuItem(QStringLiteral("CK_BHD")), nullptr);
    EXPECT_TRUE(findMenuItem(QStringLiteral("CK_BHD"))->always);
    EXPECT_FALSE(findMenuItem(QStringLiteral("RK_RKD"))->always);
    EXPECT_EQ(findMenuItem(QStringLiteral("RK_RKD"))->shortcut, QStringLiteral("Ctrl+Alt+R"));
}

TEST(NavigatorPage, GoodsWordReplacesTheFirstOccurrenceInEachLinkOnly)
{
    const QString page = QStringLiteral(
        "<p>货品</p><a href=\"ShowForm9108\">货品资料货品</a><A HREF=x><b>货品</b>类别</A>");
    // Text outside links is left alone. Within each link, only the first "货品" is replaced, even
    // inside a nested tag or an upper-case tag.
    EXPECT_EQ(applyGoodsWord(page, QStringLiteral("商品")),
              QStringLiteral("<p>货品</p><a href=\"ShowForm9108\">商品资料货品</a><A HREF=x><b>商品</b>类别</A>"));
    // Using the same word gives back the page unchanged.
    EXPECT_EQ(applyGoodsWord(page, QStringLiteral("货品")), page);
    // The new word is HTML-escaped, so markup typed into it shows as text.
    EXPECT_EQ(applyGoodsWord(QStringLiteral("<a href=\"a\">货品</a>"), QStringLiteral("<b>物料")),
              QStringLiteral("<a href=\"a\">&lt;b&gt;物料</a>"));
}

TEST(NavigatorPage, TheShippedPageIsWrittenOnceAndAPageAlreadyThereIsKept)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The shipped page is copied from the resource to Navigator/index.htm under the folder, and
    // that path is returned.
    const QString page = ensureNavigatorPage(folder.path());
    EXPECT_EQ(page, QDir(folder.path()).filePath(QStringLiteral("Navigator/index.htm")));
    QFile written(page);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    QFile shipped(QStringLiteral(":/navigator/index.htm"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), shipped.readAll());
    written.close();

    // A page already on disk, here replaced by the test's own content, must be kept on the next
    // call while the same path is returned.
    ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
    written.write("<p>own page</p>");
    written.close();
    EXPECT_EQ(ensureNavigatorPage(folder.path()), page);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("<p>own page</p>"));
}

TEST(ChildPlacement, PlacesByPlace)
{
    const MainLayout layout{1000, 700, 80, 20};
    using P = ChildPlace;
    const struct {
        ChildPlace place;
        QSize form;
        QRect expected;
    } cases[] = {
        {P::Centre, {400, 300}, {300, 120, 400, 300}}, {P::TopCentre, {400, 300}, {300, 0, 400, 300}},
        {P::Fill, {400, 300}, {0, 0, 1000, 596}},      {P::TopLeft, {400, 300}, {0, 0, 400, 300}},
        {P::Centre, {401, 300}, {299, 120, 401, 300}}, {P::Centre, {1001, 300}, {0, 120, 1001, 300}},
        {P::Centre, {400, 700}, {300, 0, 400, 700}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(placeChild(layout, c.form, c.place), c.expected) << int(c.place) << " " << c.form.width();
}

TEST(StatusTexts, ClockAndCaption)
{
    // 2015-08-09 is a Sunday and the next day a Monday, so these two cases check the weekday
    // suffix across a week boundary.
    EXPECT_EQ(clockText(QDateTime(QDate(2015, 8, 9), QTime(14, 3, 5))),
              QStringLiteral("当前时间:2015-08-09 14:03:05 星期日"));
    EXPECT_EQ(clockText(QDateTime(QDate(2015, 8, 10), QTime(0, 0, 0))),
              QStringLiteral("当前时间:2015-08-10 00:00:00 星期一"));
    // The caption appends a fixed version tag and the company name followed by "专用".
    EXPECT_EQ(mainCaption(QStringLiteral("仓库管理"), QStringLiteral("某某公司")),
              QStringLiteral("仓库管理 Ver15.0809 － 某某公司专用"));
}

class BackupOfferTest : public testsupport::EngineTest {};

TEST_P(BackupOfferTest, FileAndSocketConnectionsAreLocal)
{
    // The test server is reached over its socket folder, which is this machine.
    EXPECT_TRUE(databaseIsLocal(db(), QNetworkInterface::allAddresses()));
}

TEST_P(BackupOfferTest, AFailingQueryCountsAsNotLocal)
{
    // With the connection closed, the check's query fails. A SQLite file still counts as local,
    // and the server engine does not. The allowance stops the expected Qt warning from failing the
    // test.
    db().close();
    const testsupport::AllowQtWarning closedOnPurpose(QStringLiteral("QSqlQuery::exec: database not open"));
    EXPECT_EQ(databaseIsLocal(db(), QNetworkInterface::allAddresses()), GetParam() == Engine::SQLite);
}

INSTANTIATE_ON_BOTH_ENGINES(BackupOfferTest);

} // namespace
