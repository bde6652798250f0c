#include "common/FileReplacement.h"
#include "common/SharedFileLock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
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

// A partial file written for longer than another computer waits for its lock: the writer writes its
// lock anew as it works, so other computers see it change and never take the file away.
TEST(FileReplacementTest, AWriterWritesItsLockAnewWhileItWorks)
{
    QTemporaryDir folder;
    PartialFile partial(partialFileName(folder.filePath(QStringLiteral("shop.bak"))));
    const QString lock = partial.path() + QStringLiteral(".lock");
    const QByteArray before = read(lock);
    partial.keepLockFresh();
    EXPECT_NE(read(lock), before);
    EXPECT_TRUE(read(lock).startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
    removeStalePartials(folder.path());
    EXPECT_TRUE(QFileInfo::exists(partial.path()));
}

// Another computer's lock is judged by this computer's own clock watching it unchanged, never by the
// time stamps of two clocks: a lock dated in the future, one dated long ago, and one of a cloned system
// (this machine id under another host name) are all taken over only after ten minutes seen unchanged,
// and not at all while their holder writes them anew. A dead holder on this computer frees its lock at
// once.
TEST(FileReplacementTest, AnotherComputersLockIsTakenOverOnlyAfterTenMinutesSeenUnchanged)
{
    qint64 now = 0;
    watchLocksWith([&] { return now; });
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const QByteArray machine = QSysInfo::machineUniqueId();
    struct Case {
        const char *what;
        QByteArray holder;
        std::chrono::minutes dated;
        bool gone;
    };
    const QByteArray deadHere = "2147483646\nDepotrix\n" + host + '\n' + machine + '\n';
    const Case cases[] = {
        {"dated in the future", "4242\nDepotrix\nanother-computer\n\n\n1\n", std::chrono::minutes(20), false},
        {"dated long ago", "4242\nDepotrix\nanother-computer\n\n\n1\n", std::chrono::minutes(-120), false},
        {"a cloned system", "2147483646\nDepotrix\nclone-02\n" + machine + "\n\n1\n", std::chrono::minutes(0), false},
        {"a dead holder here", deadHere, std::chrono::minutes(0), true},
    };
    QTemporaryDir folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        now = 0;
        const QString file = folder.filePath(QString::fromUtf8(c.what) + QStringLiteral(".lock"));
        write(file, c.holder);
        std::filesystem::last_write_time(fsPath(file), std::filesystem::file_time_type::clock::now() + c.dated);
        SharedFileLock lock(file);
        EXPECT_EQ(lock.tryLock(0), c.gone);
        if (c.gone)
            continue;
        now += std::chrono::milliseconds(std::chrono::minutes(9)).count();
        EXPECT_FALSE(lock.tryLock(0));
        // Its holder writes it anew: the watch begins again from the moment it is seen.
        write(file, c.holder + "2\n");
        now += std::chrono::milliseconds(std::chrono::minutes(2)).count();
        EXPECT_FALSE(lock.tryLock(0));
        now += std::chrono::milliseconds(std::chrono::minutes(9)).count();
        EXPECT_FALSE(lock.tryLock(0));
        now += std::chrono::milliseconds(std::chrono::minutes(1)).count();
        EXPECT_TRUE(lock.tryLock(0));
        lock.unlock();
        EXPECT_FALSE(QFileInfo::exists(file));
    }
    watchLocksWith({});
}
