/*
 * Checks that the opening-stock form opened from ZT_SPKC has no handler box and no print button
 * but keeps export. A new opening-stock document also leaves JBRBM empty. A stock-in form opened
 * afterwards still has both the handler box and the print button. toolTexts gathers the texts of
 * every non-separator action across all of a form's toolbars.
 */
#include "depotrix/documents/ui/OpeningStockForm.h"
#include "depotrix/documents/ui/StockInForm.h"
#include "depotrix/documents/ui/tests/DocumentWindowTest.h"

#include <QAction>
#include <QComboBox>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// The action texts keep their & mnemonics, so the tests compare against strings such as 打印[&P].
QStringList toolTexts(const DocumentForm *form)
{
    QStringList texts;
    for (const QToolBar *bar : form->findChildren<QToolBar *>())
        for (const QAction *action : bar->actions())
            if (!action->isSeparator())
                texts << action->text();
    return texts;
}

class OpeningStockFormTest : public documentstest::DocumentWindowTest {
protected:
    // The base warehouse 01 and employee 001 are all these tests need.
    void fill(Database &) override {}
    void logIn(LoginState &s) override
    {
        s.menuRights = QStringLiteral("'YW','ZT','ZT_SPKC','RK_RKD'");
        s.docRights = documentstest::allDocumentRights({"QCKCD", "RKD"});
    }
};

// The reduced form: no handler box and no print button, and a new document has no handler.
TEST_F(OpeningStockFormTest, HasNeitherHandlerNorPrintAndANewDocumentNoHandler)
{
    auto *form = openFromMenu<OpeningStockForm>(QStringLiteral("ZT_SPKC"));
    ASSERT_NE(form, nullptr);
    // Starts a new document through the toolbar action, not through the number box.
    form->action(QStringLiteral("new"))->trigger();
    ASSERT_EQ(form->session().state(), DocumentState::New) << messages.lastText().toStdString();

    EXPECT_EQ(form->findChild<QComboBox *>(QStringLiteral("handlerBox")), nullptr);
    EXPECT_FALSE(toolTexts(form).contains(QStringLiteral("打印[&P]"))) << toolTexts(form).join(u' ').toStdString();
    EXPECT_TRUE(toolTexts(form).contains(QStringLiteral("导出[&O]")));
    // A new document gets no handler, even though employee 001 is logged in.
    EXPECT_EQ(form->session().header().text(0, QStringLiteral("JBRBM")), QString());

    auto *stockIn = openFromMenu<StockInForm>(QStringLiteral("RK_RKD"));
    ASSERT_NE(stockIn, nullptr);
    EXPECT_NE(stockIn->findChild<QComboBox *>(QStringLiteral("handlerBox")), nullptr) << "the other kinds keep theirs";
    EXPECT_TRUE(toolTexts(stockIn).contains(QStringLiteral("打印[&P]")));
}

} // namespace
