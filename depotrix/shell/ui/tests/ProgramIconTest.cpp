#include "depotrix/shell/ui/app/ProgramIcon.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

// Windows that set no icon of their own (forms, dialogs, message boxes) show the program's, at the
// small and the large sizes a desktop asks for, and not the toolkit's logo.
TEST(ProgramIconTest, EveryWindowShowsTheProgramsIcon)
{
    const QIcon before = QApplication::windowIcon();
    applyProgramIcon();
    QDialog dialog;
    QMessageBox box;
    for (QWidget *window : {static_cast<QWidget *>(&dialog), static_cast<QWidget *>(&box)}) {
        const QIcon icon = window->windowIcon();
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.cacheKey(), QApplication::windowIcon().cacheKey());
        const QList<QSize> sizes = icon.availableSizes();
        EXPECT_TRUE(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(48, 48)));
    }
    QApplication::setWindowIcon(before);
}

} // namespace
