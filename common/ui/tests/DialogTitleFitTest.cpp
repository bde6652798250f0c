#include "common/ui/DialogTitleFit.h"

#include <QDialog>
#include <QLabel>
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
