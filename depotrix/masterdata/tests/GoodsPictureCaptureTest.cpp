/*
 * Checks capturing a goods photo through CaptureSession and changing a goods picture through
 * GoodsPictureController, with FakeFrameSource answering frame requests synchronously. Each test
 * gets a temporary program folder, whose picture folder GoodsPictureStore writes into, and a clerk
 * holding 'SPTZ'. A captured frame must be stored as JPEG in both storage modes. A missing camera,
 * a failed frame or a missing right must leave stored data as it was and report through the
 * message sink.
 */
#include "depotrix/masterdata/pictures/CaptureSession.h"
#include "depotrix/masterdata/pictures/FrameSource.h"
#include "depotrix/masterdata/pictures/GoodsPictureController.h"
#include "depotrix/masterdata/pictures/PictureFiles.h"

#include "depotrix/shell/session/LoginState.h"

#include "common/Database.h"
#include "testsupport/RecordingMessageSink.h"
#include "testsupport/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Stands in for the camera: answers every request at once with its frame, with a failure, or not at
// all when it has no camera.
class FakeFrameSource : public FrameSource {
public:
    QString unavailableReason() const override { return reason; }
    // Emits before returning, so takePhoto already has its answer and isWaiting is false by the
    // time it returns.
    void requestFrame() override
    {
        ++requests;
        if (failure.isEmpty())
            emit frameCaptured(frame);
        else
            emit captureFailed(failure);
    }

    QImage frame;
    QString reason;
    QString failure;
    // Counts requestFrame calls, so a test can show that none were made.
    int requests = 0;
};

// A 160x120 frame of one colour, so a lossy JPEG round trip can be checked by one pixel against a
// threshold.
QImage colouredFrame(QColor colour)
{
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Returns the format name QImageReader detects from the bytes, such as "jpeg", with no file name
// involved.
QByteArray formatOf(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    return QImageReader(&buffer).format();
}

class GoodsPictureCaptureTest : public testsupport::AccountSetTest {
protected:
    void prepare() override
    {
        ASSERT_TRUE(programFolder.isValid());
        state.currentLoginName = QStringLiteral("clerk");
        state.otherRights = QStringLiteral("'SPTZ'");
        camera.frame = colouredFrame(Qt::green);
    }
    GoodsPictureStore store(PictureStorage storage)
    {
        return GoodsPictureStore(db(), storage, pictureFolder(programFolder.path()));
    }
    int pictureRows() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM SP_PIC")).toInt(); }

    QTemporaryDir programFolder;
    LoginState state;
    RecordingMessageSink messages;
    FakeFrameSource camera;
};

// The same code G01 is saved in Database mode and then in Files mode. Afterwards G01.JPG exists
// and SP_PIC holds one row, so the second save reuses that row.
TEST_P(GoodsPictureCaptureTest, ACapturedFrameIsStoredAsJpegInBothStorageModes)
{
    for (PictureStorage storage : {PictureStorage::Database, PictureStorage::Files}) {
        GoodsPictureStore pictures = store(storage);
        CaptureSession session(camera, pictures, QStringLiteral("G01"), messages);
        EXPECT_TRUE(session.takePhoto());
        EXPECT_FALSE(session.isWaiting());
        ASSERT_EQ(session.photo().size(), QSize(160, 120));
        ASSERT_TRUE(session.savePhoto());

        const QByteArray data = pictures.pictureData(QStringLiteral("G01"));
        EXPECT_EQ(formatOf(data), "jpeg") << int(storage);
        const QImage stored = QImage::fromData(data);
        ASSERT_EQ(stored.size(), QSize(160, 120)) << int(storage);
        // JPEG is lossy, so the centre pixel is compared against a threshold rather than against
        // exact green.
        EXPECT_GT(qGreen(stored.pixel(80, 60)), 200) << int(storage);
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.lastText().toStdString();
    }
    EXPECT_TRUE(QFileInfo(QDir(pictureFolder(programFolder.path())).filePath(QStringLiteral("G01.JPG"))).isFile());
    EXPECT_EQ(pictureRows(), 1);
}

TEST_P(GoodsPictureCaptureTest, WithoutACameraTakingAPhotoSaysSoAndAsksForNothing)
{
    // With an unavailable reason set, takePhoto shows that reason and never calls requestFrame.
    camera.reason = QStringLiteral("无摄像头驱动可供选择！");
    GoodsPictureStore pictures = store(PictureStorage::Database);
    CaptureSession session(camera, pictures, QStringLiteral("G01"), messages);
    EXPECT_FALSE(session.takePhoto());
    EXPECT_EQ(camera.requests, 0);
    EXPECT_FALSE(session.isWaiting()) << "nothing waits for a frame that cannot come";
    EXPECT_EQ(messages.lastText(), QStringLiteral("无摄像头驱动可供选择！"));
    EXPECT_FALSE(session.savePhoto()) << "no photo, nothing saved";
    EXPECT_EQ(pictureRows(), 0);
}

TEST_P(GoodsPictureCaptureTest, AFailedFrameKeepsThePreviousPhoto)
{
    GoodsPictureStore pictures = store(PictureStorage::Database);
    CaptureSession session(camera, pictures, QStringLiteral("G01"), messages);
    ASSERT_TRUE(session.takePhoto());
    // The second request fails. The earlier 160x120 photo stays, and the failure is reported with
    // the 拍照片失败 prefix.
    camera.failure = QStringLiteral("设备忙");
    session.takePhoto();
    EXPECT_FALSE(session.isWaiting());
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("拍照片失败")));
    EXPECT_EQ(session.photo().size(), QSize(160, 120));
}

TEST_P(GoodsPictureCaptureTest, WithoutTheGoodsRightTheChangingCommandsRefuseAndWriteNothing)
{
    // Stores a red picture first, so the refused commands can be seen to leave it untouched.
    store(PictureStorage::Database).storeImage(QStringLiteral("G01"), colouredFrame(Qt::red));
    const QString chosen = QDir(programFolder.path()).filePath(QStringLiteral("chosen.jpg"));
    ASSERT_TRUE(colouredFrame(Qt::blue).save(chosen, "JPG"));
    state.otherRights.clear();

    GoodsPictureController dialog(db(), state, messages, programFolder.path(), QStringLiteral("G01"), QString());
    EXPECT_FALSE(dialog.mayChange());
    EXPECT_FALSE(dialog.choosePicture(chosen));
    EXPECT_FALSE(dialog.deletePicture());
    // One refusal message each for mayChange, choosePicture and deletePicture.
    EXPECT_EQ(messages.messages.size(), 3);
    EXPECT_GT(qRed(dialog.picture().pixel(5, 5)), 200) << "the stored picture is unchanged";
    EXPECT_EQ(pictureRows(), 1);
}

// Starting with no picture, a chosen blue JPEG becomes the shown picture, and deletePicture clears
// both it and its SP_PIC row.
TEST_P(GoodsPictureCaptureTest, WithTheGoodsRightAChosenPictureReplacesTheOldOneAndDeleteClearsIt)
{
    state.pictureStorage = 0;
    const QString chosen = QDir(programFolder.path()).filePath(QStringLiteral("chosen.jpg"));
    ASSERT_TRUE(colouredFrame(Qt::blue).save(chosen, "JPG"));
    GoodsPictureController dialog(db(), state, messages, programFolder.path(), QStringLiteral("G01"), QString());
    EXPECT_TRUE(dialog.picture().isNull());
    ASSERT_TRUE(dialog.choosePicture(chosen));
    EXPECT_GT(qBlue(dialog.picture().pixel(5, 5)), 200);
    ASSERT_TRUE(dialog.deletePicture());
    EXPECT_TRUE(dialog.picture().isNull());
    EXPECT_EQ(pictureRows(), 0);
}

INSTANTIATE_ON_BOTH_ENGINES(GoodsPictureCaptureTest);

} // namespace
