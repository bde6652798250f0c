#include "patchwell/Updater.h"
#include "patchwell/UpdateManifest.h"

#include "common/IniFile.h"
#include "testsupport/FakeHttpServer.h"
#include "testsupport/RecordingMessageSink.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString packageName = QStringLiteral("depotrix_15.0810_amd64.deb");
// 26 bytes with an embedded NUL and high bytes, so the download has to be handled as binary data.
// The explicit length keeps the bytes after the NUL, which a plain C-string constructor would cut
// off.
const QByteArray packageBytes = QByteArray("!<arch>\n\0\x01\xff binary package", 26);

// toHex yields lower-case digits, the form the manifest reader is expected to keep.
QByteArray sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// size defaults to the real package length. Callers pass another value to declare one byte too
// few, or far more than may be held.
QByteArray manifestFor(const QString &file, const QByteArray &sha256, qint64 size = packageBytes.size())
{
    return R"({"version":"15.0810","file":")" + file.toUtf8() + R"(","size":)" + QByteArray::number(size)
           + R"(,"sha256":")" + sha256 + R"("})";
}

// A 200 reply carrying body, with no redirect, sent at once.
FakeHttpResponse bytes(const QByteArray &body)
{
    return {200, body, {}, false};
}

class UpdaterTest : public ::testing::Test {
protected:
    // folder is declared before settings, so it is built first and its temporary path already
    // exists when the ini path is formed.
    UpdaterTest() : settings(QDir(folder.path()).filePath(QStringLiteral("Default.ini"))) {}

    // Tests place the source under section Update1, key URL. A blank value is one of the refused
    // cases below.
    void setSource(const QString &url) { settings.writeString(QStringLiteral("Update1"), QStringLiteral("URL"), url); }

    // Runs the updater over the real HTTP client, counting every address it asks for.
    QString runUpdater()
    {
        // Both time limits are 2000 ms so the timeout tests end quickly. manifestMaxBytes keeps
        // its default of 65536, which the too-large-manifest row exceeds with 70000 leading
        // blanks.
        Updater updater(settings, folder.path(), messages,
                        [this](const QUrl &url, int timeoutMs, qint64 maxBytes, bool followRedirects) {
                            fetched.append(url);
                            return httpGetBytes(url, timeoutMs, maxBytes, followRedirects);
                        },
                        {2000, 2000});
        return updater.run();
    }

    QString updateFolder() const { return QDir(folder.path()).filePath(QStringLiteral("update")); }

    QTemporaryDir folder;
    IniFile settings;
    RecordingMessageSink messages;
    QList<QUrl> fetched;
};

TEST_F(UpdaterTest, AMatchingFileIsSavedAndNeverMadeRunnable)
{
    FakeHttpServer server([](const FakeHttpRequest &request) {
        if (request.path == QLatin1String("/updates/manifest.json"))
            return bytes(manifestFor(packageName, sha256Hex(packageBytes)));
        if (request.path == QLatin1String("/updates/") + packageName)
            return bytes(packageBytes);
        return FakeHttpResponse::error(404);
    });
    ASSERT_TRUE(server.isListening());
    // The trailing slash puts the package beside the manifest under /updates/.
    setSource(server.baseUrl() + QStringLiteral("/updates/"));

    const QString saved = runUpdater();

    const QString expected = QDir(updateFolder()).filePath(packageName);
    EXPECT_EQ(saved, expected);
    QFile file(expected);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), packageBytes);
    EXPECT_FALSE(file.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    // Hidden files are listed too, so a leftover partial or temporary file beside the package
    // would fail the test.
    EXPECT_EQ(QDir(updateFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{packageName});
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0].icon, MsgIcon::Information);
    EXPECT_TRUE(messages.lastText().contains(QDir::toNativeSeparators(expected)));
    // The success message must name the saved file in native separators and the manifest's
    // version.
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("15.0810")));
}

// Every row must return an empty path and record exactly one failure message that contains its
// reason. It must leave no update folder and nothing but Default.ini in the program folder.
// requests is 1 when the run stops after the manifest and 2 when it also fetched the file.
TEST_F(UpdaterTest, AnythingWrongLeavesNothingBehind)
{
    FakeHttpServer server([](const FakeHttpRequest &) { return FakeHttpResponse::error(404); });
    ASSERT_TRUE(server.isListening());
    const QByteArray goodManifest = manifestFor(packageName, sha256Hex(packageBytes));
    const QByteArray packagePath = "/" + packageName.toUtf8();
    // In the 'file longer than declared' row the manifest declares 25 bytes for the 26-byte
    // package, so the file fetch is expected to fail on length rather than on the hash. 'size
    // beyond what is held' declares 2^31 bytes and must be refused before the file is requested.
    const struct {
        const char *name;
        QByteArray manifest; // empty: no manifest published
        QByteArray file;
        QString reason; // a part of the message
        int requests;
    } cases[] = {
        {"hash differs", manifestFor(packageName, sha256Hex("another package")), packageBytes,
         QStringLiteral("校验值与升级清单不符"), 2},
        {"file truncated", goodManifest, packageBytes.left(10), QStringLiteral("校验值与升级清单不符"), 2},
        {"name leaves the folder", manifestFor(QStringLiteral("../Default.ini"), sha256Hex(packageBytes)), packageBytes,
         QStringLiteral("不是单纯的文件名"), 1},
        {"name has a folder", manifestFor(QStringLiteral("sub/") + packageName, sha256Hex(packageBytes)), packageBytes,
         QStringLiteral("不是单纯的文件名"), 1},
        {"manifest is not JSON", "<html>Server Error</html>", packageBytes, QStringLiteral("不是有效的JSON"), 1},
        {"file longer than declared", manifestFor(packageName, sha256Hex(packageBytes), packageBytes.size() - 1),
         packageBytes, QStringLiteral("回复超过25字节"), 2},
        {"no size declared",
         R"({"version":"15.0810","file":")" + packageName.toUtf8() + R"(","sha256":")" + sha256Hex(packageBytes)
             + R"("})",
         packageBytes, QStringLiteral("文件大小[size]"), 1},
        {"size beyond what is held", manifestFor(packageName, sha256Hex(packageBytes), qint64(1) << 31), packageBytes,
         QStringLiteral("文件大小[size]"), 1},
        {"manifest too large", QByteArray(70000, ' ') + goodManifest, packageBytes, QStringLiteral("无法下载升级清单"),
         1},
        {"no manifest", {}, packageBytes, QStringLiteral("无法下载升级清单"), 1},
        {"file missing", goodManifest, {}, QStringLiteral("无法下载升级文件"), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The handler captures the current row by reference and is replaced before each run. A row
        // with an empty manifest or file gets 404 for that address.
        server.setHandler([&](const FakeHttpRequest &request) {
            if (request.path == QLatin1String("/manifest.json") && !c.manifest.isEmpty())
                return bytes(c.manifest);
            if (request.path.toUtf8() == packagePath && !c.file.isEmpty())
                return bytes(c.file);
            return FakeHttpResponse::error(404);
        });
        setSource(server.baseUrl());
        // Both records are cleared so the counts and the message belong to this row alone.
        messages.messages.clear();
        fetched.clear();

        EXPECT_TRUE(runUpdater().isEmpty());

        EXPECT_EQ(fetched.size(), c.requests);
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("升级失败！原因：")))
            << messages.lastText().toStdString();
        EXPECT_TRUE(messages.lastText().contains(c.reason)) << messages.lastText().toStdString();
        EXPECT_FALSE(QFileInfo::exists(updateFolder()));
        // Listing every entry, hidden ones included, checks that a failure creates nothing at all
        // beside the settings file.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("Default.ini")});
    }
}

TEST_F(UpdaterTest, ALoopbackSourceIsNotRedirectedElsewhere)
{
    // Over plain http a redirect could hand the download to any host: it is refused, not followed.
    FakeHttpServer server([](const FakeHttpRequest &request) {
        if (request.path == QLatin1String("/manifest.json"))
            return FakeHttpResponse::redirect(302, "http://127.0.0.1:9/manifest.json");
        return FakeHttpResponse::error(404);
    });
    ASSERT_TRUE(server.isListening());
    setSource(server.baseUrl());

    EXPECT_TRUE(runUpdater().isEmpty());

    // server.requests counts what reached this server. Exactly one request means the 302 to
    // another loopback port was never acted on.
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("无法下载升级清单"))) << messages.lastText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(updateFolder()));
}

// The server takes the manifest request and never answers. With the 2000 ms limit the run must end
// with the manifest timeout message rather than hang.
TEST_F(UpdaterTest, ASilentServerEndsInTime)
{
    FakeHttpServer server([](const FakeHttpRequest &) { return FakeHttpResponse::never(); });
    ASSERT_TRUE(server.isListening());
    setSource(server.baseUrl());

    EXPECT_TRUE(runUpdater().isEmpty());

    EXPECT_EQ(messages.lastText(), QStringLiteral("升级失败！原因：下载升级清单超时。"));
}

TEST_F(UpdaterTest, ADownloadThatNeverEndsStopsAtTheTimeLimit)
{
    FakeHttpServer server([](const FakeHttpRequest &request) {
        if (request.path == QLatin1String("/manifest.json"))
            return bytes(manifestFor(packageName, sha256Hex(packageBytes), UpdateManifest::maxFileBytes));
        return FakeHttpResponse::endless();
    });
    ASSERT_TRUE(server.isListening());
    setSource(server.baseUrl());
    QElapsedTimer clock;
    clock.start();

    EXPECT_TRUE(runUpdater().isEmpty());

    // The bound is three times the 2000 ms file limit, covering the manifest fetch as well.
    EXPECT_LT(clock.elapsed(), 6000);
    EXPECT_EQ(messages.lastText(), QStringLiteral("升级失败！原因：下载升级文件[%1]超时。").arg(packageName));
    EXPECT_FALSE(QFileInfo::exists(updateFolder()));
}

// A missing or blank source gets its own message without the failure prefix. http to a name, even
// localhost, or another scheme is refused with the address quoted.
TEST_F(UpdaterTest, UnsafeOrMissingSourcesAreNeverContacted)
{
    const struct {
        QString source;
        QString message;
    } cases[] = {
        {QString(), QStringLiteral("没有设置升级地址，无法升级。")},
        {QStringLiteral("   "), QStringLiteral("没有设置升级地址，无法升级。")},
        {QStringLiteral("http://updates.example.com/depotrix"),
         QStringLiteral(
             "升级失败！原因：升级地址[http://updates.example.com/depotrix]未加密，只接受 https:// 开头的升级地址。")},
        {QStringLiteral("http://localhost:8080"),
         QStringLiteral("升级失败！原因：升级地址[http://localhost:8080]未加密，只接受 https:// 开头的升级地址。")},
        {QStringLiteral("ftp://updates.example.com"),
         QStringLiteral("升级失败！原因：升级地址[ftp://updates.example.com]不是有效的 https:// 地址。")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        setSource(c.source);
        messages.messages.clear();

        EXPECT_TRUE(runUpdater().isEmpty());

        // fetched is never cleared in this loop, so it stays empty only if no row fetched
        // anything.
        EXPECT_TRUE(fetched.isEmpty());
        EXPECT_EQ(messages.messages.size(), 1);
        EXPECT_EQ(messages.lastText(), c.message);
        EXPECT_FALSE(QFileInfo::exists(updateFolder()));
    }
}

} // namespace
