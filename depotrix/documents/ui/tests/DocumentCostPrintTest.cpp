/*
 * Stores one audited document per printing kind, each with the same header values and one line of
 * two at 864.21. The test prints each document through the preview into a PDF and reads back its
 * text. The cost figures must appear only when the operator may see costs, and the amount in words
 * only for kinds that print a total. It runs once with costs hidden and once with them shown.
 */
#include "depotrix/documents/ui/DocumentOpener.h"
#include "depotrix/documents/ui/tests/DocumentWindowTest.h"
#include "depotrix/shell/ui/tests/PreviewToPdf.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

// Every kind of document that prints, one audited document each: a line of 2 at 864.21, 1728.42 in
// all, figures no quantity or date could be mistaken for.
const char *const kPrintedKinds[] = {"RKD", "CKD", "DHD", "SGD", "DBD", "CLD", "ASS", "PDD"};
// The same rights are written to employee 001's row in fill and set in the login state.
const QString kMenuRights = QStringLiteral(
    "'YW','RK_RKD','CK_CKD','RK_DHD','RK_SGD','KC_DBD','KC_CLD','KC_ZZD','KC_PDD'");

// Run for an operator without the cost right (true) and one with it (false).
class DocumentCostPrintTest : public documentstest::DocumentWindowTest, public ::testing::WithParamInterface<bool> {
protected:
    void fill(Database &db) override
    {
        // Warehouse 02 gives a transfer a target that differs from its source 01.
        db.exec(QStringLiteral("INSERT INTO BM_CK (BM, MC, CC, QY_FLAG) VALUES ('02', '分仓库', 1, 'T')"));
        db.exec(QStringLiteral("UPDATE BM_YG SET QX_CD = ? WHERE BM = '001'"), {kMenuRights});
        db.exec(QStringLiteral("INSERT INTO BM_WLDW (BM, MC, QY_FLAG) VALUES ('K01', '甲客户', 'T')"));
        db.exec(QStringLiteral("INSERT INTO BM_SP (BM, MC, JLDW, DJ, CB_FLAG, QY_FLAG) VALUES "
                               "('A001', '可乐', '瓶', 864.21, 'M', 'T'), ('A002', '雪碧', '瓶', 1, 'M', 'T')"));
        // Matched to headerColumns by position; RQ gets the date, and so on through SH.
        const QVariantList header{QStringLiteral("2024-03-10 00:00:00"),
                                  QStringLiteral("01"),
                                  QStringLiteral("K01"),
                                  QStringLiteral("01"),
                                  QStringLiteral("02"),
                                  QStringLiteral("A002"),
                                  1,
                                  QStringLiteral("1728.42"),
                                  QStringLiteral("001"),
                                  QStringLiteral("T")};
        const QStringList headerColumns{"RQ", "CKBM", "DWBM", "DCCKBM", "DRCKBM", "SPBM", "SL", "ZJE", "ZDRBM", "SH"};
        const QVariantList line{1, QStringLiteral("A001"), 2, QStringLiteral("864.21"), QStringLiteral("1728.42")};
        const QStringList lineColumns{"XH", "SPBM", "SL", "DJ", "JE"};
        for (const char *kind : kPrintedKinds) {
            const QString code = QString::fromLatin1(kind);
            // Each kind's header table is KIND_ZB and its line table KIND_MX, and both rows use
            // the kind code as ID.
            insertExisting(db, code + QStringLiteral("_ZB"), headerColumns, header, code);
            insertExisting(db, code + QStringLiteral("_MX"), lineColumns, line, code);
        }
    }
    // The row with the columns the table has, keyed by ID.
    static void insertExisting(Database &db, const QString &table, const QStringList &columns,
                               const QVariantList &values, const QString &id)
    {
        // Skips any column the table lacks and drops its value with it, so the two lists stay
        // aligned. For example, a table without DCCKBM loses both that column and its 01, and the
        // placeholders always number as many as the columns used.
        QStringList used{QStringLiteral("ID")};
        QVariantList params{id};
        for (int i = 0; i < columns.size(); ++i)
            if (db.columnExists(table, columns[i])) {
                used << columns[i];
                params << values[i];
            }
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(table, used.join(u','), QStringList(used.size(), QStringLiteral("?")).join(u',')),
                params);
    }
    void logIn(LoginState &s) override
    {
        s.menuRights = kMenuRights;
        s.docRights = documentstest::allDocumentRights({"RKD", "CKD", "DHD", "SGD", "DBD", "CLD", "ASS", "PDD"});
        s.warehouseRights = QStringLiteral("'01','02'");
        s.companyFullName = QStringLiteral("总店有限公司");
        s.companyAddress = QStringLiteral("一号路");
        s.companyPhone = QStringLiteral("020-1234");
        // true means costs are hidden from this operator.
        s.hideCosts = GetParam();
    }
};

TEST_P(DocumentCostPrintTest, EveryKindPrintsItsCostsOnlyForAnOperatorWithTheCostRight)
{
    const bool hidden = GetParam();
    for (const char *kind : kPrintedKinds) {
        const QString code = QString::fromLatin1(kind);
        // Opens the document whose ID is the kind code from its header table.
        DocumentForm *form = openDocument(*window, dm, code + QStringLiteral("_ZB"), code);
        ASSERT_NE(form, nullptr) << kind << " " << messages.lastText().toStdString();
        ASSERT_TRUE(form->session().isOpen()) << kind << " " << messages.lastText().toStdString();
        ASSERT_EQ(form->session().lines().rowCount(), 1) << kind;
        const QString text = printedThroughPreview(folder.filePath(code + QStringLiteral(".pdf")),
                                                   [form] { form->action(QStringLiteral("print"))->trigger(); });
        ASSERT_TRUE(text.contains(QStringLiteral("A001"))) << kind << " " << messages.lastText().toStdString();
        // A split, an assembly and a stocktake print no total of these line amounts in words.
        const bool total = QStringList{"RKD", "CKD", "DHD", "SGD", "DBD"}.contains(code);
        // Each figure must show exactly when costs are visible and the figure is kept for this
        // kind. For CLD with the cost right, 864.21 and 1728.42 are expected and the amount in
        // words is not.
        for (const char *cost : {"864.21", "1728.42", "壹仟柒佰贰拾捌元肆角贰分"}) {
            const bool kept = total || QString::fromUtf8(cost) != QStringLiteral("壹仟柒佰贰拾捌元肆角贰分");
            EXPECT_EQ(text.contains(QString::fromUtf8(cost)), !hidden && kept) << kind << " " << cost << "\n"
                                                                               << text.toStdString();
        }
    }
}

// The parameter becomes the case name, so true runs as WithoutCostRight.
INSTANTIATE_TEST_SUITE_P(Operators, DocumentCostPrintTest, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "WithoutCostRight" : "WithCostRight"; });

} // namespace
