#include "depotrix/tests/endtoend/MasterDataSteps.h"

#include "depotrix/masterdata/ui/EmployeeForm.h"
#include "depotrix/masterdata/ui/PartnerForm.h"
#include "depotrix/masterdata/ui/RecordNavigator.h"
#include "depotrix/shell/ui/grid/DataGrid.h"
#include "depotrix/shell/ui/mainwindow/MainWindow.h"

#include "testsupport/RecordingMessageSink.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

template <typename Form>
Form *openFromMenu(MainWindow &window, const QString &item)
{
    QAction *action = window.action(item);
    EXPECT_TRUE(action && action->isEnabled()) << item.toStdString();
    if (!action)
        return nullptr;
    action->trigger();
    QMdiSubWindow *child = window.openChild(item);
    EXPECT_NE(child, nullptr) << item.toStdString();
    return child ? qobject_cast<Form *>(child->widget()) : nullptr;
}

} // namespace

QString addPartnerThroughForm(MainWindow &window, RecordingMessageSink &messages, int kind, const QString &name)
{
    auto *form = openFromMenu<PartnerForm>(window, QStringLiteral("ZL_WLDW"));
    if (!form)
        return {};
    form->kindButton(kind)->click();
    const QList<QTreeWidgetItem *> categories
        = form->tree()->findItems(QStringLiteral("^\\d+\\."), Qt::MatchRegularExpression | Qt::MatchRecursive);
    EXPECT_FALSE(categories.isEmpty());
    if (categories.isEmpty())
        return {};
    form->tree()->setCurrentItem(categories.first());
    form->navigator()->button(RecordNavigator::Insert)->click();
    const int row = form->grid()->view()->currentIndex().row();
    CachedDataSet &rows = form->partners().rows();
    EXPECT_GE(row, 0);
    if (row < 0)
        return {};
    EXPECT_TRUE(rows.setData(rows.index(row, rows.fieldIndex(QStringLiteral("MC"))), name));
    form->save();
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    return messages.lastText() == QStringLiteral("保存成功！") ? rows.text(row, QStringLiteral("BM")) : QString();
}

AddedEmployee addEmployeeThroughForm(MainWindow &window, RecordingMessageSink &messages, const QString &name)
{
    auto *form = openFromMenu<EmployeeForm>(window, QStringLiteral("ZL_YG"));
    if (!form)
        return {};
    form->navigator()->button(RecordNavigator::Insert)->click();
    const int row = form->grid()->view()->currentIndex().row();
    EXPECT_GE(row, 0);
    if (row < 0)
        return {};
    CachedDataSet &rows = form->staff().rows();
    EXPECT_TRUE(rows.setData(rows.index(row, rows.fieldIndex(QStringLiteral("MC"))), name));
    form->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存成功！"));
    if (messages.lastText() != QStringLiteral("保存成功！"))
        return {};
    return {rows.text(row, QStringLiteral("BM")), rows.text(row, QStringLiteral("DLMC"))};
}
