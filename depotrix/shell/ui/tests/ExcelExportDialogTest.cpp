/*
 * Checks that exportToExcel opens its save dialog in the folder given as its last argument, and
 * that cancelling that dialog makes it return false without showing any message.
 */
#include "depotrix/shell/ui/excel/ExcelExportDialog.h"
#include "depotrix/shell/tests/TableExportSource.h"

#include "testsupport/RecordingMessageSink.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(exportToExcel, TheSaveDialogOpensInTheImportExportFolder)
{
    QTemporaryDir dir;
    TableSource source;
    source.m_fields = {{QStringLiteral("货品编码"), ExportFieldKind::Text}};
    source.m_rows = {{QStringLiteral("00123")}};

    QString shown;
    QTimer closer;
    closer.setInterval(10);
    // exportToExcel runs the file dialog modally, so this timer polls from inside that loop,
    // records the dialog's folder and cancels it.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            shown = dialog->directory().absolutePath();
            dialog->reject();
        }
    });
    closer.start();
    RecordingMessageSink messages;
    EXPECT_FALSE(exportToExcel(nullptr, source, {QStringLiteral("货品")}, messages, dir.path()));
    EXPECT_EQ(shown, dir.path());
    EXPECT_TRUE(messages.messages.isEmpty());
}

} // namespace
