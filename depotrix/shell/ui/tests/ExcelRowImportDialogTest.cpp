/*
 * Drives ExcelRowImportDialog over a workbook with one header row and two data rows. The
 * source-column editor of the mapping grid should offer a blank entry plus the workbook's header
 * captions, and picking one should tick that mapping row. After every row is selected and a yes
 * reply is queued, the import button should append both rows to the goods data set.
 */
#include "depotrix/shell/ui/excel/ExcelRowImportDialog.h"
#include "depotrix/shell/tests/CatalogueTables.h"
#include "depotrix/shell/tests/WorkbookFiles.h"
#include "depotrix/shell/ui/grid/DataGrid.h"

#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Matches the button text exactly, including any mnemonic such as [&I]. Returns null when nothing
// matches, and the callers click the result without checking it.
QPushButton *button(QWidget &dialog, const QString &text)
{
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

TEST(ExcelRowImportDialog, TheSourceColumnDropDownListsTheCaptionsAndImportAppendsTheRows)
{
    testsupport::ScratchDatabase scratch(Engine::SQLite);
    createCatalogueTables(scratch.db(), {QStringLiteral("GG_IMPORT")});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("goods.xlsx"));
    writeXlsx(file, {{QStringLiteral("编码"), QStringLiteral("名称")},
                     {QStringLiteral("0001"), QStringLiteral("铅笔")},
                     {QStringLiteral("0002"), QStringLiteral("橡皮")}});

    CachedDataSet goods;
    goods.addField({.name = QStringLiteral("BM"), .label = QStringLiteral("编码")});
    goods.addField({.name = QStringLiteral("MC"), .label = QStringLiteral("名称")});
    RecordingMessageSink messages;
    const OperatorRights rights;
    ExcelRowImport import(scratch.db(), messages, goods, rights, QStringLiteral("ZL_SP"));
    ExcelRowImportDialog dialog(import, messages);
    dialog.chooseSource(file);

    QTableView *view = dialog.grid()->view();
    // The BL cell of mapping row 1 holds that row's chosen source column; editing it opens the
    // delegate's combo box as a child of the view.
    const QModelIndex source = import.mapping().index(1, import.mapping().fieldIndex(QStringLiteral("BL")));
    view->setCurrentIndex(source);
    view->edit(source);
    auto *box = view->findChild<QComboBox *>();
    ASSERT_NE(box, nullptr);
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    EXPECT_EQ(items, (QStringList{QString(), QStringLiteral("编码"), QStringLiteral("名称")}));
    // Item 2 is the second header caption, since item 0 is the blank entry.
    box->setCurrentIndex(2);
    // Commits the pick the way the view does when the editor closes; the next check expects that
    // commit to set the row's XZ flag to T.
    view->itemDelegateForColumn(source.column())->setModelData(box, &import.mapping(), source);
    EXPECT_EQ(import.mapping().text(1, QStringLiteral("XZ")), QStringLiteral("T"));

    button(dialog, QStringLiteral("全选"))->click();
    import.setSourceColumn(0, QStringLiteral("编码"));
    // The import asks before it writes; the queued yes lets it go on, so the success text ends up
    // as the last recorded message.
    messages.replies = {MsgYes};
    button(dialog, QStringLiteral("导入[&I]"))->click();

    EXPECT_EQ(messages.lastText(), QStringLiteral("导入成功！"));
    EXPECT_EQ(dialog.rowsImported(), 2);
    ASSERT_EQ(goods.rowCount(), 2);
    EXPECT_EQ(goods.text(0, QStringLiteral("BM")), QStringLiteral("0001"));
    EXPECT_EQ(goods.text(1, QStringLiteral("MC")), QStringLiteral("橡皮"));
}

} // namespace
