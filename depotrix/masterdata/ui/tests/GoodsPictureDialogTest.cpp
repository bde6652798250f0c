/*
 * Exercises the goods-picture dialog against a throwaway SQLite account set. The tests check that
 * it opens from a remembered size and writes a new size back only after a resize. They check that
 * a picture picked through a replaceable file chooser is shown and then cleared by the delete
 * button. They check that a photo the capture dialog saved into the dialog's own picture store
 * appears after a reload. Each test gets a fresh DataModule whose messages and launches are
 * recorded, so a test can assert that nothing was reported.
 */
#include "depotrix/masterdata/ui/GoodsPictureDialog.h"
#include "depotrix/masterdata/ui/CaptureDialog.h"
#include "depotrix/masterdata/ui/PictureView.h"

#include "depotrix/masterdata/pictures/CaptureSession.h"
#include "depotrix/masterdata/pictures/FrameSource.h"
#include "depotrix/masterdata/pictures/PictureDialogSize.h"
#include "depotrix/shell/app/DataModule.h"

#include "testsupport/AccountSetFixture.h"
#include "testsupport/RecordingLauncher.h"
#include "testsupport/RecordingMessageSink.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A frame source that answers each frame request at once, inside the call, by emitting the stored
// frame; a capture click therefore completes before click() returns.
class StillFrameSource : public FrameSource {
public:
    QString unavailableReason() const override { return {}; }
    void requestFrame() override { emit frameCaptured(frame); }
    QImage frame;
};

class GoodsPictureDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The database file lives in the temporary folder, so it disappears with the fixture.
        dm.setMainConnection(Database::open(ConnectionSpec::sqlite(folder.filePath(QStringLiteral("data.db")))));
        testsupport::createAccountSetSchema(dm.main());
        // The only stock row is G01 in warehouse 01 with quantity 0; the first test expects the
        // title to report that zero stock with the text it checks.
        dm.main().exec(QStringLiteral("DELETE FROM KC_KCDTB"));
        dm.main().exec(
            QStringLiteral("INSERT INTO KC_KCDTB (CKBM, SPBM, PH, KCSL, KCJE) VALUES ('01', 'G01', '', 0, 0)"));
        LoginState &s = dm.state();
        s.currentLoginName = QStringLiteral("zhang");
        // Rights are held as a list of quoted codes; here only SPTZ is granted.
        s.otherRights = QStringLiteral("'SPTZ'");
    }
    QImage frame(QColor colour)
    {
        // The 80x60 size is what the picture assertions compare against after a load.
        QImage image(80, 60, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    QTemporaryDir folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    // Declared after folder, messages and launcher, so those exist before DataModule is built from
    // them and outlive it.
    DataModule dm{folder.path(), messages, launcher};
};

TEST_F(GoodsPictureDialogTest, OpensAtTheRememberedSizeAndKeepsItWhenNotResized)
{
    rememberPictureDialogSize(dm.settings(), QSize(400, 300));
    {
        GoodsPictureDialog dialog(dm, QStringLiteral("G01"), QStringLiteral("01"), nullptr);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("货品图片(例) - 库存数量:无"));
        EXPECT_EQ(dialog.size(), QSize(512, 391));
        EXPECT_EQ(dialog.view()->text(), QStringLiteral("无图片(例)"));
        // The dialog is shown and rejected without a resize, and the stored width must still read
        // 400 afterwards.
        dialog.show();
        dialog.reject();
    }
    EXPECT_EQ(dm.settings().readInteger(QStringLiteral("FormShowPicture"), QStringLiteral("width")), 400)
        << "opened and closed: the stored size stays";

    // A second dialog, this time with no warehouse code, checks that a real resize is remembered.
    GoodsPictureDialog dialog(dm, QStringLiteral("G01"), QString(), nullptr);
    dialog.show();
    // The resize comes after show(), so it is the size in effect when reject() closes the dialog.
    dialog.resize(820, 610);
    dialog.reject();
    EXPECT_EQ(pictureDialogSize(dm.settings()), QSize(820, 610));
}

TEST_F(GoodsPictureDialogTest, AChosenPictureIsShownAndDeleteClearsIt)
{
    const QString chosen = QDir(folder.path()).filePath(QStringLiteral("chosen.jpg"));
    ASSERT_TRUE(frame(Qt::blue).save(chosen, "JPG"));
    GoodsPictureDialog dialog(dm, QStringLiteral("G01"), QString(), nullptr);
    // The chooser is replaced so no file dialog opens; it returns the JPEG saved above.
    dialog.setFileChooser([&] { return chosen; });
    dialog.button(QStringLiteral("选择图片[&C]"))->click();
    EXPECT_EQ(dialog.view()->picture().size(), QSize(80, 60));
    dialog.button(QStringLiteral("删除图片[&D]"))->click();
    EXPECT_TRUE(dialog.view()->picture().isNull());
    EXPECT_EQ(dialog.view()->text(), QStringLiteral("无图片(例)"));
    // Neither choosing nor deleting raised any message.
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();
}

TEST_F(GoodsPictureDialogTest, TheCameraDialogShowsThePhotoAndSavesItAsTheGoodsPicture)
{
    StillFrameSource camera;
    camera.frame = frame(Qt::green);
    GoodsPictureDialog pictureDialog(dm, QStringLiteral("G01"), QString(), nullptr);
    // The capture dialog is given the picture dialog's own store and goods code, so a saved photo
    // lands where showPicture() reads.
    CaptureDialog dialog(camera, nullptr, pictureDialog.pictures().store(), QStringLiteral("G01"), dm.settings(),
                         dm.messages(), nullptr);
    dialog.stretchBox()->setChecked(true);
    // Ticking the box writes the setting immediately, without waiting for the dialog to close.
    EXPECT_TRUE(dm.settings().readBool(QStringLiteral("Public"), QStringLiteral("Capture_Stretch")));
    // StillFrameSource emits during the click, so the switch to the photo tab is already visible
    // on the next line.
    dialog.captureButton()->click();
    EXPECT_EQ(dialog.tabs()->currentIndex(), 1) << "the photo tab shows the photo";
    EXPECT_TRUE(dialog.captureButton()->isEnabled());
    ASSERT_TRUE(dialog.session().savePhoto());
    // The picture dialog does not refresh by itself; showPicture() reloads from the store.
    pictureDialog.showPicture();
    EXPECT_EQ(pictureDialog.view()->picture().size(), QSize(80, 60));
}

TEST_F(GoodsPictureDialogTest, AnEmptyGoodsCodeOpensNothing)
{
    showGoodsPicture(dm, QString(), QStringLiteral("01"), nullptr); // would block in exec() otherwise
    // No message is raised for the empty code either.
    EXPECT_TRUE(messages.messages.isEmpty());
}

} // namespace
