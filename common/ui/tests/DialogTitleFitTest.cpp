#include "common/ui/DialogTitleFit.h"
#include "common/ui/WidgetMessageSink.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// A dialog whose contents are narrower than its title opens wide enough for the title; a wide one keeps
// its width.
TEST(DialogTitleFit, DialogsOpenAtLeastAsWideAsTheirTitle)
{
    fitDialogsToTheirTitles();
    const QString title = QStringLiteral("帐套切换(断网重连) - 演示帐套 - 管理员");

    QDialog narrow;
    narrow.setWindowTitle(title);
    (new QVBoxLayout(&narrow))->addWidget(new QLabel(QStringLiteral("帐套")));
    narrow.show();
    EXPECT_GE(narrow.width(), widthForTitle(title));

    QDialog wide;
    wide.setWindowTitle(title);
    wide.resize(widthForTitle(title) + 300, 200);
    wide.show();
    EXPECT_EQ(wide.width(), widthForTitle(title) + 300);
}

// A message box sizes itself from its text: with a short one, the title "提示：" came out as "提···".
// Every box of the program is shown through its message sink.
TEST(DialogTitleFit, MessageBoxesOpenAtLeastAsWideAsTheirTitle)
{
    fitDialogsToTheirTitles();
    for (const QString &caption : {QStringLiteral("提示："), QStringLiteral("升级提示"),
                                   QStringLiteral("帐套切换(断网重连) - 演示帐套 - 管理员")}) {
        int width = 0;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            width = box->width();
            box->done(QMessageBox::Ok);
        });
        WidgetMessageSink().warn(QStringLiteral("好"), caption);
        EXPECT_GE(width, widthForTitle(caption)) << caption.toStdString();
    }
}
