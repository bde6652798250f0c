/*
 * Checks that WidgetMessageSink turns lone "\r" and "\r\n" breaks into "\n" and keeps the caption
 * as given.
 */
#include "common/ui/WidgetMessageSink.h"
#include "common/MessageSink.h"
#include "testsupport/QtPrinters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(WidgetMessageSinkTest, OldStyleLineBreaksShowAsLineBreaks)
{
    WidgetMessageSink sink;
    QString shown;
    QString caption;
    // warn() blocks in the box's own event loop, so a repeating timer polls for the active modal
    // box, reads it and clicks Ok to let warn() return.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown = box->text();
        caption = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    closer.start();
    sink.warn(QStringLiteral("当前软件版本过低！\r为了保证数据的一致性。\r\n谢谢"), QStringLiteral("升级提示"));
    EXPECT_EQ(shown, QStringLiteral("当前软件版本过低！\n为了保证数据的一致性。\n谢谢"));
    EXPECT_EQ(caption, QStringLiteral("升级提示"));
}

} // namespace
