/*
 * Opens every document form from its menu item over an empty database, with four attribute
 * captions set at login. For each form it collects the visible grid column headers that look like
 * stored field names, and it expects none.
 */
#include "depotrix/documents/ui/DocumentForm.h"
#include "depotrix/documents/ui/tests/DocumentWindowTest.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include <QRegularExpression>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

class DocumentColumnCaptionsTest : public documentstest::DocumentWindowTest {
protected:
    void fill(Database &) override {}
    void logIn(LoginState &s) override
    {
        s.currentLoginName = QStringLiteral("admin");
        // The account set's attribute captions (GG_SX), as the login reads them.
        s.attributeLabels = {QStringLiteral("规格"), QStringLiteral("型号"), QStringLiteral("颜色"),
                             QStringLiteral("产地")};
    }
};

// Every column a document form shows is titled in words, never with the stored field name.
TEST_F(DocumentColumnCaptionsTest, EveryShownLineColumnOfEveryDocumentFormHasAChineseCaption)
{
    // Matches two or more upper-case letters, digits or underscores: SPBM matches, 商品编码 does not,
    // and a lone A is too short.
    const QRegularExpression fieldName(QStringLiteral("^[A-Z_0-9]{2,}$"));
    const char *items[] = {"RK_DHD", "RK_SGD", "RK_RKD", "CK_CKD", "ZT_SPKC", "KC_DBD", "KC_CLD", "KC_ZZD", "KC_PDD"};
    for (const char *item : items) {
        auto *form = openFromMenu<DocumentForm>(QString::fromLatin1(item));
        ASSERT_NE(form, nullptr) << item;
        QTableView *view = form->grid()->view();
        QStringList raw;
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            const QString caption = view->model()->headerData(column, Qt::Horizontal).toString();
            // Hidden columns are exempt; only what the operator sees must be in words.
            if (!view->isColumnHidden(column) && fieldName.match(caption).hasMatch())
                raw << caption;
        }
        EXPECT_EQ(raw, QStringList()) << item;
    }
}

} // namespace
