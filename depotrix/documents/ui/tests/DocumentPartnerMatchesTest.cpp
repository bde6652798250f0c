/*
 * Tests the partner lookup of a new stock-in. Typing jg matches both suppliers, whose JP values
 * begin with JG, so a modal GoodsMatchesDialog lists G01 and G02. A single-shot timer runs inside
 * that modal loop: it records the list, moves to the second row and presses the case's key. The
 * test then checks which partner code and name reached the header. Each case opens a fresh form
 * from the menu and closes it at the end.
 */
#include "depotrix/documents/ui/StockInForm.h"
#include "depotrix/documents/ui/tests/DocumentWindowTest.h"
#include "depotrix/masterdata/ui/GoodsMatchesDialog.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "testsupport/WidgetInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using testsupport::press;
using testsupport::typeAndEnter;

// The number typed into the number box to start a new stock-in.
const QString kNumber = QStringLiteral("240310001100001");

// A typed partner text of a stock-in that matches several partners opens their list.
class DocumentPartnerMatchesTest : public documentstest::DocumentWindowTest {
protected:
    void fill(Database &db) override
    {
        db.exec(QStringLiteral("INSERT INTO BM_WLDW (BM, MC, DZ, JP, DWLX, QY_FLAG) VALUES ('G01', '甲供应商', "
                               "'东路1号', 'JGYS', 1, 'T')"));
        db.exec(QStringLiteral(
            "INSERT INTO BM_WLDW (BM, MC, DZ, JP, DWLX, QY_FLAG) VALUES ('G02', '甲工厂', '西路2号', 'JGC', 1, 'T')"));
    }
    void logIn(LoginState &s) override
    {
        s.menuRights = QStringLiteral("'YW','RK_RKD'");
        s.docRights = documentstest::allDocumentRights({"RKD"});
    }

    // Opens the stock-in from its menu item and enters kNumber with Enter, which the test expects
    // to leave the session New. Returns null when the menu opens no StockInForm.
    StockInForm *openNewDocument()
    {
        auto *form = openFromMenu<StockInForm>(QStringLiteral("RK_RKD"));
        if (form)
            typeAndEnter(form->numberBox(), kNumber);
        return form;
    }
};

TEST_F(DocumentPartnerMatchesTest, ThePartnerListTakesTheCursorRowOrNothingWhenLeftWithEsc)
{
    // Enter and plus both accept the current row. Esc leaves the header empty.
    const struct {
        const char *name;
        int key;
        QString partner;
        QString partnerName;
    } cases[] = {
        {"Enter on the second row", Qt::Key_Return, QStringLiteral("G02"), QStringLiteral("甲工厂")},
        {"plus on the second row", Qt::Key_Plus, QStringLiteral("G02"), QStringLiteral("甲工厂")},
        {"Esc on the second row", Qt::Key_Escape, QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StockInForm *form = openNewDocument();
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->session().state(), DocumentState::New);
        auto *partner = form->findChild<QLineEdit *>(QStringLiteral("partnerCode"));
        ASSERT_NE(partner, nullptr);

        QString title;
        QStringList listed;
        // Queued before editingFinished is emitted, so it runs within the dialog's modal loop.
        // With no matches dialog up it returns, leaving title and listed empty so the expectations
        // fail.
        QTimer::singleShot(0, [&] {
            auto *list = qobject_cast<GoodsMatchesDialog *>(QApplication::activeModalWidget());
            if (!list)
                return;
            title = list->windowTitle();
            CachedDataSet *rows = list->grid()->dataSet();
            for (int row = 0; row < rows->rowCount(); ++row)
                listed << rows->text(row, QStringLiteral("BM"));
            // Row 1 is G02, so an accepting key must bring in G02 and 甲工厂.
            list->grid()->view()->setCurrentIndex(rows->index(1, rows->fieldIndex(QStringLiteral("BM"))));
            // Key_Plus is sent with the text "+", as a real key press carries it. The other keys
            // carry no text.
            press(list->grid()->view(), c.key, c.key == Qt::Key_Plus ? QStringLiteral("+") : QString());
            // A key that did not close the dialog would leave the modal loop running, so the
            // dialog is rejected here.
            if (list->isVisible())
                list->reject();
        });
        partner->setText(QStringLiteral("jg"));
        // Emitting editingFinished directly starts the lookup without moving focus.
        emit partner->editingFinished();

        EXPECT_EQ(title, QStringLiteral("<<往来单位>>选择"));
        EXPECT_EQ(listed, (QStringList{QStringLiteral("G01"), QStringLiteral("G02")}));
        EXPECT_EQ(form->session().header().text(0, QStringLiteral("DWBM")), c.partner);
        EXPECT_EQ(form->session().header().text(0, QStringLiteral("DWMC")), c.partnerName);

        // The queued Yes answers any question the close asks about the unsaved document.
        messages.replies = {MsgYes};
        window->openChild(QStringLiteral("RK_RKD"))->close();
        // Runs the pending deleteLater calls so the next case's menu run builds a fresh form.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
