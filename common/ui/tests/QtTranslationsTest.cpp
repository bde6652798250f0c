#include "common/QtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

QString buttonText(QDialogButtonBox::StandardButton which)
{
    QDialogButtonBox box(which);
    return box.button(which)->text();
}

TEST(QtTranslationsTest, StandardButtonsSpeakChinese)
{
    ASSERT_EQ(buttonText(QDialogButtonBox::Yes), QStringLiteral("&Yes"));
    ASSERT_TRUE(installQtChineseTranslations(*qApp));
    const QString yes = buttonText(QDialogButtonBox::Yes);
    const QString no = buttonText(QDialogButtonBox::No);
    const QString cancel = buttonText(QDialogButtonBox::Cancel);
    const QString ok = buttonText(QDialogButtonBox::Ok);
    // Other tests of this program expect Qt's own texts.
    for (QTranslator *translator : qApp->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    // The exit question names 是, 否 and 取消: the buttons must read the same.
    EXPECT_TRUE(yes.startsWith(QStringLiteral("是"))) << yes.toStdString();
    EXPECT_TRUE(no.startsWith(QStringLiteral("否"))) << no.toStdString();
    EXPECT_TRUE(cancel.startsWith(QStringLiteral("取消"))) << cancel.toStdString();
    EXPECT_TRUE(ok.startsWith(QStringLiteral("确定"))) << ok.toStdString();
}

} // namespace
