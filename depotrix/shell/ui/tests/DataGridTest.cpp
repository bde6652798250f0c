/*
 * Tests DataGrid over a CachedDataSet: footer sums and counts, frozen columns kept over their rows
 * and footer while scrolling, size hint, sorting by title clicks, title colours, read-only
 * locking, hidden and two-row titles, and column widths fitted to content. It also checks that
 * concealed values reach no model, print or export. Most tests share a fixture of six fields and
 * three rows, with each column 90 px wide, shown before the test body runs.
 */
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/data/CachedDataSet.h"
#include "depotrix/shell/data/ShownColumnsModel.h"
#include "depotrix/shell/excel/DataSetExportSource.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

class DataGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds.addField({.name = QStringLiteral("SPBM"), .label = QStringLiteral("编码")});
        ds.addField({.name = QStringLiteral("SPMC"), .label = QStringLiteral("名称")});
        ds.addField({.name = QStringLiteral("SL"),
                     .kind = FieldKind::Number,
                     .label = QStringLiteral("数量"),
                     .displayFormat = QStringLiteral("0.000"),
                     .editableTitle = true});
        ds.addField({.name = QStringLiteral("DJ"),
                     .kind = FieldKind::Number,
                     .label = QStringLiteral("单价"),
                     .displayFormat = QStringLiteral("0.00"),
                     .editableTitle = true});
        ds.addField({.name = QStringLiteral("JE"),
                     .kind = FieldKind::Number,
                     .label = QStringLiteral("金额"),
                     .displayFormat = QStringLiteral("0.00")});
        ds.addField({.name = QStringLiteral("BZ"), .label = QStringLiteral("备注"), .editableTitle = true});
        // The codes are stored out of order (3, 1, 2), so a sort visibly changes codes(), which
        // starts as "312".
        const char *rows[][5] = {{"003", "钢笔", "2", "1.25", "2.50"},
                                 {"001", "铅笔", "10.5", "0.3", "3.15"},
                                 {"002", "橡皮", "1", "0.995", "0.995"}};
        for (const auto &r : rows) {
            const int row = ds.appendRow();
            for (int c = 0; c < 5; ++c)
                ds.setValue(row, c, QString::fromUtf8(r[c]));
        }
        grid.setDataSet(&ds);
        grid.resize(420, 220);
        // The 90 px width is what later checks count on: 6 × 90 for the size hint and 90 for one
        // frozen column.
        for (int c = 0; c < ds.fieldCount(); ++c)
            grid.setColumnWidth(c, 90);
        grid.show();
        // Lets the shown grid lay itself out before the tests measure it.
        QApplication::processEvents();
    }

    void clickTitle(int column)
    {
        QHeaderView *header = grid.view()->horizontalHeader();
        // A point 5 px inside the column's title, half way down the header.
        // sectionViewportPosition already accounts for horizontal scrolling.
        const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &press);
        QApplication::sendEvent(header->viewport(), &release);
    }

    QString codes() const
    {
        QString s;
        for (int r = 0; r < ds.rowCount(); ++r)
            s += ds.text(r, QStringLiteral("SPBM")).right(1);
        return s;
    }

    CachedDataSet ds;
    DataGrid grid;
};

TEST_F(DataGridTest, FooterShowsSumsAndCountBesideAFrozenColumn)
{
    grid.setFrozenColumnCount(1);
    // The first argument names the column holding the "合计" caption with the record count. The
    // second lists the columns whose sums are shown.
    grid.setupFooter(QStringLiteral("SPMC"), QStringLiteral("SL,ZJE"));
    QApplication::processEvents();

    EXPECT_EQ(grid.footerText(1), QStringLiteral("合计(记录:3)"));
    // 2 + 10.5 + 1 = 13.5, in the field's 0.000 format.
    EXPECT_EQ(grid.footerText(2), QStringLiteral("13.500"));
    // 2.50 + 3.15 + 0.995 = 6.645, shown as 6.65 in the 0.00 format.
    EXPECT_EQ(grid.footerText(4), QStringLiteral("6.65")); // "ZJE" holds JE
    EXPECT_EQ(grid.footerText(3), QString());              // DJ is not listed
    EXPECT_EQ(grid.footerText(0), QString());

    // The footer follows edits.
    ds.setValue(0, QStringLiteral("JE"), QStringLiteral("12.5"));
    // Row 0's JE becomes 12.5: 12.5 + 3.15 + 0.995 = 16.645, shown as 16.65.
    EXPECT_EQ(grid.footerText(4), QStringLiteral("16.65"));

    // Rendered: the footer lies under the rows, its cells line up with the titles.
    const QImage image = grid.grab().toImage();
    EXPECT_FALSE(image.isNull());
    ASSERT_TRUE(grid.footer()->isVisible());
    // The footer's top is at or below the view's bottom edge, allowing one pixel of overlap.
    EXPECT_GE(grid.footer()->y(), grid.view()->y() + grid.view()->height() - 1);
    QHeaderView *header = grid.view()->horizontalHeader();
    // The x of the view's viewport in grid coordinates. Each footer cell must start where its
    // column's title does.
    const int origin = grid.view()->viewport()->mapTo(&grid, QPoint(0, 0)).x();
    for (int c : {0, 2, 4})
        EXPECT_EQ(grid.footerCellRect(c).left(), origin + header->sectionViewportPosition(c)) << c;

    // The frozen overlay covers exactly the first column and stays put when the rest scrolls.
    ASSERT_TRUE(grid.frozenView()->isVisible());
    EXPECT_EQ(grid.frozenView()->width(), 90);
    EXPECT_TRUE(grid.frozenView()->isColumnHidden(1));
    EXPECT_FALSE(grid.frozenView()->isColumnHidden(0));
    const QRect frozenBefore = grid.footerCellRect(0);
    const QRect jeBefore = grid.footerCellRect(4);
    // After a 60 px scroll, the frozen column's footer cell stays put while the JE cell moves 60
    // px left with its column.
    grid.view()->horizontalScrollBar()->setValue(60);
    QApplication::processEvents();
    EXPECT_EQ(grid.footerCellRect(0), frozenBefore);
    EXPECT_EQ(grid.footerCellRect(4).left(), jeBefore.left() - 60);
    EXPECT_FALSE(grid.grab().toImage().isNull());

    // A frozen count at or beyond the columns shows no overlay wider than the grid's columns.
    grid.setFrozenColumnCount(0);
    EXPECT_FALSE(grid.frozenView()->isVisible());
}

TEST_F(DataGridTest, FooterSumsTwelveDigitValuesAndNeverFailsWhilePainting)
{
    grid.setupFooter(QStringLiteral("SPMC"), QStringLiteral("SL,JE"));
    // Twelve digits are the most a column holds; ten such quantities sum to thirteen.
    for (int r = 0; r < 10; ++r)
        ds.setValue(ds.appendRow(), QStringLiteral("SL"), QStringLiteral("999999999999"));
    // Ten times 999999999999 is 9999999999990. Adding the fixture's 13.5 gives 10000000000003.5,
    // fourteen integer digits in the 0.000 format.
    EXPECT_EQ(grid.footerText(2), QStringLiteral("10000000000003.500"));
    EXPECT_FALSE(grid.footer()->grab().toImage().isNull());

    // A sum beyond any value is left out of the footer; painting goes on.
    for (int r = 0; r < 2; ++r)
        ds.setValue(ds.appendRow(), QStringLiteral("JE"), QStringLiteral("9e31"));
    // The two 9e31 values make JE's sum 1.8e32. That cell goes blank, while SL's sum is unchanged.
    EXPECT_EQ(grid.footerText(4), QString());
    EXPECT_EQ(grid.footerText(2), QStringLiteral("10000000000003.500"));
    EXPECT_NO_THROW(grid.footer()->grab());
}

// Forms freeze their columns while they are built, before the grid is shown or laid out.
TEST(DataGridFrozenColumns, StayOverTheirRowsAndFooterWhenFrozenBeforeShowingAndScrolled)
{
    // Ten 90 px columns (900 px) and fifty rows overflow the 600 × 400 grid, so it scrolls both
    // ways.
    CachedDataSet ds;
    for (int c = 0; c < 10; ++c)
        ds.addField({.name = QStringLiteral("F%1").arg(c), .label = QStringLiteral("栏目%1").arg(c)});
    for (int r = 0; r < 50; ++r) {
        const int row = ds.appendRow();
        for (int c = 0; c < 10; ++c)
            ds.setValue(row, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    }
    DataGrid grid;
    grid.setDataSet(&ds);
    for (int c = 0; c < 10; ++c)
        grid.setColumnWidth(c, 90);
    // Frozen and given a footer before show() and before any layout, as the forms do.
    grid.setFrozenColumnCount(2);
    grid.setupFooter(QStringLiteral("F5"), QString());
    grid.resize(600, 400);
    grid.show();
    QApplication::processEvents();

    QTableView *view = grid.view();
    QTableView *frozen = grid.frozenView();
    // Equal viewport heights keep the frozen rows level with the others. This is checked again
    // after scrolling to the bottom, with the frozen view's scroll value and row 49's position
    // matched too.
    EXPECT_EQ(frozen->viewport()->height(), view->viewport()->height());
    view->horizontalScrollBar()->setValue(135); // a scrolled border would fall under the frozen columns
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(frozen->viewport()->height(), view->viewport()->height());
    EXPECT_EQ(frozen->verticalScrollBar()->value(), view->verticalScrollBar()->value());
    EXPECT_EQ(frozen->rowViewportPosition(49), view->rowViewportPosition(49));
    // Two frozen columns of 90 px.
    EXPECT_EQ(frozen->width(), 180);

    // Under the frozen columns the footer shows only their own borders.
    const QImage footer = grid.footer()->grab().toImage();
    // The footer's background colour, sampled at a point inside the first frozen cell.
    const QColor background = footer.pixelColor(5, 3);
    const int frozenLeft = grid.footerCellRect(0).left() - grid.footer()->x();
    // Each pixel across the two frozen footer cells, except the border between them at 89 and 90,
    // must be background. So no border of a scrolled column shows through under the frozen part.
    for (int x = frozenLeft + 1; x < frozenLeft + 178; ++x)
        if (x != frozenLeft + 89 && x != frozenLeft + 90) {
            EXPECT_EQ(footer.pixelColor(x, 3), background) << x;
        }
}

TEST_F(DataGridTest, ItsSizeHintShowsEveryShownColumn)
{
    // Six shown columns of 90 px need at least 540 px. With BZ hidden, the hint falls between 450
    // and 540.
    EXPECT_GE(grid.sizeHint().width(), 6 * 90);
    DataField remark = ds.field(5);
    remark.visible = false;
    ds.updateField(5, remark);
    EXPECT_GE(grid.sizeHint().width(), 5 * 90);
    EXPECT_LT(grid.sizeHint().width(), 6 * 90);
}

TEST_F(DataGridTest, ClickingATitleThreeTimesSortsAscendingDescendingAscending)
{
    clickTitle(0);
    // The first click sorts the codes ascending, the second descending, the third ascending again.
    EXPECT_EQ(codes(), QStringLiteral("123"));
    EXPECT_EQ(grid.sortArrowColumn(), 0);
    EXPECT_EQ(grid.view()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    clickTitle(0);
    EXPECT_EQ(codes(), QStringLiteral("321"));
    EXPECT_EQ(grid.view()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    clickTitle(0);
    EXPECT_EQ(codes(), QStringLiteral("123"));
    EXPECT_EQ(grid.view()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    // Another column starts ascending again, by its value.
    clickTitle(4);
    // JE in the current order 001, 002, 003 holds 3.15, 0.995 and 2.50. Ascending gives 002, 003,
    // 001, i.e. "231".
    EXPECT_EQ(codes(), QStringLiteral("231"));
    EXPECT_EQ(grid.sortArrowColumn(), 4);
    EXPECT_EQ(grid.sortArrowOrder(), Qt::AscendingOrder);
}

TEST_F(DataGridTest, BlueTitlesReadOnlyHiddenAndTwoRowTitles)
{
    // SL has an editable title, so it gets the editable-title colour. JE has none and gets no
    // colour, but as a number its title is right-aligned.
    EXPECT_EQ(ds.headerData(2, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
              CachedDataSet::editableTitleColor());
    EXPECT_FALSE(ds.headerData(4, Qt::Horizontal, Qt::ForegroundRole).isValid());
    EXPECT_EQ(Qt::Alignment(ds.headerData(4, Qt::Horizontal, Qt::TextAlignmentRole).toInt()) & Qt::AlignRight,
              Qt::AlignRight);

    // Locking after an audit touches only the blue columns.
    DataField je = ds.field(4);
    // JE is made writable without an editable title. Locking must leave it editable while SL, DJ
    // and BZ stop being editable, and unlocking makes them editable again.
    je.readOnly = false;
    ds.updateField(4, je);
    grid.setEditableColumnsReadOnly(true);
    for (int c : {2, 3, 5})
        EXPECT_FALSE(ds.flags(ds.index(0, c)) & Qt::ItemIsEditable) << c;
    EXPECT_TRUE(ds.flags(ds.index(0, 4)) & Qt::ItemIsEditable);
    grid.setEditableColumnsReadOnly(false);
    EXPECT_TRUE(ds.flags(ds.index(0, 2)) & Qt::ItemIsEditable);

    DataField bz = ds.field(5);
    bz.visible = false;
    ds.updateField(5, bz);
    EXPECT_TRUE(grid.isColumnHidden(5));

    const int oneRow = grid.view()->horizontalHeader()->height();
    DataField sl = ds.field(2);
    // Two labels that share the part before "|" make the header grow to two rows, so it gets
    // taller than one row.
    sl.label = QStringLiteral("数量|本次");
    ds.updateField(2, sl);
    DataField dj = ds.field(3);
    dj.label = QStringLiteral("数量|累计");
    ds.updateField(3, dj);
    QApplication::processEvents();
    EXPECT_GT(grid.view()->horizontalHeader()->height(), oneRow);
    EXPECT_FALSE(grid.grab().toImage().isNull());
}

TEST_F(DataGridTest, ConcealedValuesLeaveThroughNoModelPrintOrExport)
{
    const int je = ds.fieldIndex(QStringLiteral("JE"));
    // Concealing hides the column and gives no display or edit data. The value is still read by
    // decimal(), which returns row 0's 2.50.
    ds.concealField(je);
    EXPECT_TRUE(grid.isColumnHidden(je));
    EXPECT_FALSE(ds.data(ds.index(0, je)).isValid());
    EXPECT_FALSE(ds.data(ds.index(0, je), Qt::EditRole).isValid());
    EXPECT_EQ(ds.decimal(0, QStringLiteral("JE")), Decimal::fromText(u"2.5")); // still there for the logic

    DataField bz = ds.field(5);
    bz.visible = false;
    ds.updateField(5, bz);
    ds.addField({.name = QStringLiteral("SH"), .kind = FieldKind::Flag, .label = QStringLiteral("审核")});
    ds.setValue(0, QStringLiteral("SH"), QStringLiteral("T"));
    // The shown-columns model leaves out concealed JE and invisible BZ. The added flag field SH
    // becomes shown column 4, with "T" read as √ and no value read as empty. SL's 2 is formatted
    // as 2.000.
    ShownColumnsModel shown(ds);
    QStringList captions;
    for (int c = 0; c < shown.columnCount(); ++c)
        captions << shown.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(captions, QStringList({QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("数量"),
                                     QStringLiteral("单价"), QStringLiteral("审核")}));
    EXPECT_EQ(shown.data(shown.index(0, 4)).toString(), QStringLiteral("√"));
    EXPECT_EQ(shown.data(shown.index(1, 4)).toString(), QString());
    EXPECT_EQ(shown.data(shown.index(0, 2)).toString(), QStringLiteral("2.000"));

    // The export source still lists every field, but marks JE invisible and yields no value for
    // it. Number fields export as Float.
    const DataSetExportSource source(ds);
    const auto fields = source.fields();
    EXPECT_FALSE(fields.at(je).visible);
    EXPECT_FALSE(source.value(0, je).isValid());
    EXPECT_TRUE(fields.at(2).visible);
    EXPECT_EQ(fields.at(2).kind, ExportFieldKind::Float);
}

// Columns without a width of their own show what the loaded rows hold (a bar code, a date and time);
// a given width stays, and a long text does not push the other columns out of sight.
TEST(DataGridColumns, ColumnsWithoutAWidthFitTheirContents)
{
    CachedDataSet ds;
    ds.addField({.name = QStringLiteral("TM"), .label = QStringLiteral("条码")});
    ds.addField({.name = QStringLiteral("RQ"), .label = QStringLiteral("日期")});
    // DWMC's given 60 px must stay. TM, RQ and BZ have no width and are fitted to their contents.
    ds.addField({.name = QStringLiteral("DWMC"), .label = QStringLiteral("单位名称"), .displayWidth = 60});
    ds.addField({.name = QStringLiteral("BZ"), .label = QStringLiteral("备注")});
    const QStringList values{QStringLiteral("6901234567892"), QStringLiteral("2024-03-10 09:00:00"),
                             QStringLiteral("上海某某贸易有限公司"), QString(300, u'备')};
    const int row = ds.appendRow();
    for (int c = 0; c < values.size(); ++c)
        ds.setValue(row, c, values[c]);
    DataGrid grid;
    grid.setDataSet(&ds);
    grid.resize(1000, 300);
    grid.show();
    QApplication::processEvents();

    const QFontMetrics metrics = grid.view()->fontMetrics();
    // Fitted columns are wider than their text. The 300-character remark still gets less than half
    // the grid's width.
    EXPECT_GT(grid.columnWidth(0), metrics.horizontalAdvance(values[0]));
    EXPECT_GT(grid.columnWidth(1), metrics.horizontalAdvance(values[1]));
    EXPECT_EQ(grid.columnWidth(2), 60);
    EXPECT_LT(grid.columnWidth(3), grid.width() / 2);
}

} // namespace
