#include "common/FileReplacement.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

void write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

} // namespace

// A replacement killed after it kept the old file aside: what the next opener finds under the name
// decides whether the old file comes back, goes, or stays beside it with the user told.
TEST(FileReplacementTest, AFileKeptAsideGoesOnlyOnceTheNameHoldsTheOldOrTheWholeNewFile)
{
    enum class Under { Nothing, EmptyFile, MovedIn, ChangedMovedIn, OldFileLinked, OtherFile };
    struct Case {
        const char *name;
        Under under;
        QByteArray expectedUnderName; // after the opening
        bool asideKept;
        bool told;
    };
    const Case cases[] = {
        {"nothing under the name", Under::Nothing, "old set", false, false},
        {"an empty file SQLite made", Under::EmptyFile, "old set", false, false},
        {"the file the replacement moved in", Under::MovedIn, "restored set", false, false},
        {"the old file itself (a hard link)", Under::OldFileLinked, "old set", false, false},
        {"the moved-in file written since", Under::ChangedMovedIn, "restored set, changed", true, true},
        {"another file", Under::OtherFile, "a new set", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("shop.db"));
        const QString aside = keptAsideFileName(file);
        write(aside, "old set");
        write(movedInChecksumName(file), QCryptographicHash::hash("restored set", QCryptographicHash::Sha256).toHex());
        switch (c.under) {
        case Under::Nothing:
            break;
        case Under::EmptyFile:
            write(file, {});
            break;
        case Under::MovedIn:
            write(file, "restored set");
            break;
        case Under::ChangedMovedIn:
            write(file, "restored set, changed");
            break;
        case Under::OldFileLinked:
            std::filesystem::create_hard_link(fsPath(aside), fsPath(file));
            break;
        case Under::OtherFile:
            write(file, "a new set");
            break;
        }
        QString told;
        try {
            recoverInterruptedReplace(file);
        } catch (const std::exception &e) {
            told = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(read(file), c.expectedUnderName);
        EXPECT_EQ(QFileInfo::exists(aside), c.asideKept);
        if (c.asideKept) {
            EXPECT_EQ(read(aside), QByteArray("old set"));
        }
        EXPECT_EQ(told.contains(QDir::toNativeSeparators(aside)), c.told) << told.toStdString();
        EXPECT_EQ(told.isEmpty(), !c.told) << told.toStdString();
        EXPECT_EQ(QFileInfo::exists(movedInChecksumName(file)), c.asideKept);
        EXPECT_FALSE(QFileInfo::exists(aside + QStringLiteral(".lock")));
    }
}

// A partial file written for longer than another computer waits for its lock: the writer keeps the
// lock young, so the file is never taken away while it is written.
TEST(FileReplacementTest, AWriterKeepsItsLockYoungWhileItWorks)
{
    QTemporaryDir folder;
    PartialFile partial(partialFileName(folder.filePath(QStringLiteral("shop.bak"))));
    const QString lock = partial.path() + QStringLiteral(".lock");
    std::filesystem::last_write_time(fsPath(lock),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    partial.keepLockFresh();
    EXPECT_LT(QFileInfo(lock).lastModified().secsTo(QDateTime::currentDateTime()), 60);
    removeStalePartials(folder.path());
    EXPECT_TRUE(QFileInfo::exists(partial.path()));
}
