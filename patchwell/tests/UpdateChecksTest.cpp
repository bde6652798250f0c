/*
 * Table-driven checks of the validation helpers the updater relies on, called directly on strings
 * and byte arrays without any connection. The tables cover which source addresses are accepted,
 * how a published file name becomes an address under the source, which names count as plain file
 * names and which manifest texts are read as complete. Each row runs under SCOPED_TRACE, so a
 * failing row names its own input.
 */
#include "patchwell/UpdateManifest.h"
#include "patchwell/UpdateSource.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdateSource, OnlyHttpsOrLoopbackHttpIsAccepted)
{
    const struct {
        const char *source;
        bool accepted;
    } cases[] = {
        {"https://updates.example.com/depotrix", true},
        {"HTTPS://updates.example.com", true},
        {"http://127.0.0.1:8080/updates", true},
        {"http://[::1]:8080", true},
        {"http://updates.example.com/depotrix", false},
        {"http://localhost:8080", false}, // a name, resolved by whoever controls the resolver
        {"http://127.0.0.1.example.com", false},
        {"http://192.168.1.10", false},
        {"ftp://updates.example.com", false},
        {"file:///tmp/updates", false},
        {"https://", false},
        {"updates.example.com", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        // updateSourceProblem returns the reason a source is refused. Empty text counts as
        // accepted, so each row compares that emptiness with its expected verdict.
        EXPECT_EQ(updateSourceProblem(QUrl(QString::fromLatin1(c.source), QUrl::StrictMode)).isEmpty(), c.accepted);
    }
}

// With a source that ends in a slash, the name is expected to be appended as one more path segment
// after depotrix, and not to replace it.
TEST(UpdateSource, FileAddressesStayBesideTheSource)
{
    const QUrl source(QStringLiteral("https://updates.example.com/depotrix/"));
    EXPECT_EQ(updateFileUrl(source, QStringLiteral("manifest.json")).toString(),
              QStringLiteral("https://updates.example.com/depotrix/manifest.json"));
    // "%2F" and "#" in a published name are characters of the name, not a path or a fragment.
    EXPECT_EQ(updateFileUrl(source, QStringLiteral("a%2Fb#c.deb")).toString(QUrl::FullyEncoded),
              QStringLiteral("https://updates.example.com/depotrix/a%252Fb%23c.deb"));
}

// Non-ASCII letters and inner single dots pass. Empty names, dot-only names, relative or absolute
// paths with either separator, a drive prefix, a double dot anywhere and an embedded newline all
// fail.
TEST(UpdateManifest, PlainNamesOnly)
{
    for (const char *name : {"depotrix_15.0810_amd64.deb", "升级包.tar.gz", "a.b"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(isPlainFileName(QString::fromUtf8(name)));
    }
    for (const char *name :
         {"", ".", "..", "../x.deb", "a/b.deb", "a\\b.deb", "/etc/passwd", "C:x.deb", "a..b", "x\n.deb"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(isPlainFileName(QString::fromUtf8(name)));
    }
}

TEST(UpdateManifest, ReadsOnlyCompleteManifests)
{
    // 64 characters is the length of a SHA-256 digest in hex. The rows with 63 characters, or 63
    // plus the non-hex letter g, must fail.
    const QByteArray hash(64, 'a');
    const QByteArray upperHash(64, 'A');
    const struct {
        QByteArray json;
        bool valid;
    } cases[] = {
        {R"({"version":"15.0810","file":"d.deb","size":10,"sha256":")" + hash + R"("})", true},
        {R"({"version":"15.0810","file":"d.deb","size":10,"sha256":")" + upperHash + R"("})", true},
        {R"({"version":"15.0810","file":"d.deb","size":10,"sha256":")" + hash.left(63) + R"("})", false},
        {R"({"version":"15.0810","file":"d.deb","size":10,"sha256":")" + hash.left(63) + R"(g"})", false},
        {R"({"version":"15.0810","file":"d.deb","size":10})", false},
        {R"({"version":"15.0810","file":"../d.deb","size":10,"sha256":")" + hash + R"("})", false},
        {R"({"version":"15.0810","size":10,"sha256":")" + hash + R"("})", false},
        {R"({"file":"d.deb","size":10,"sha256":")" + hash + R"("})", false},
        // The size bounds the download: it must be there, whole and within what is held in memory.
        {R"({"version":"15.0810","file":"d.deb","sha256":")" + hash + R"("})", false},
        {R"({"version":"15.0810","file":"d.deb","size":"10","sha256":")" + hash + R"("})", false},
        {R"({"version":"15.0810","file":"d.deb","size":0,"sha256":")" + hash + R"("})", false},
        {R"({"version":"15.0810","file":"d.deb","size":-5,"sha256":")" + hash + R"("})", false},
        {R"({"version":"15.0810","file":"d.deb","size":10.5,"sha256":")" + hash + R"("})", false},
        {R"({"version":"15.0810","file":"d.deb","size":1073741825,"sha256":")" + hash + R"("})", false},
        {R"(["15.0810","d.deb"])", false},
        {"<html>Not Found</html>", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        UpdateManifest manifest;
        // On success the reader fills manifest and returns an empty problem. The problem text is
        // streamed out on a mismatch, so a wrongly judged row shows the reason.
        const QString problem = readUpdateManifest(c.json, manifest);
        EXPECT_EQ(problem.isEmpty(), c.valid) << problem.toStdString();
        if (c.valid) {
            EXPECT_EQ(manifest.version, QStringLiteral("15.0810"));
            EXPECT_EQ(manifest.file, QStringLiteral("d.deb"));
            EXPECT_EQ(manifest.size, 10);
            // The upper-case row must also compare equal to the lower-case hash, so the reader is
            // expected to store the hash in lower case.
            EXPECT_EQ(manifest.sha256, hash);
        }
    }
}

} // namespace
