#include "common/SqliteTurns.h"

#include <QFile>
#include <QtEndian>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// Bytes 0..7 hold the next ticket's number and are locked while a ticket is drawn; the tickets' bytes
// follow, one per ticket in a ring. A ticket looks back over half the ring for earlier ones, so up to
// that many sessions may wait at once.
constexpr qint64 kCounterBytes = 8;
constexpr qint64 kFirstTicketByte = 64;
constexpr qint64 kRing = 4096;
constexpr qint64 kLookBack = kRing / 2;

enum class Lock { Taken, HeldByOther, NotKept };

qint64 ticketByte(qint64 ticket)
{
    return kFirstTicketByte + (ticket % kRing + kRing) % kRing;
}
} // namespace

// One open file of the queue with byte-range locks of its own: the system keeps them per open file,
// not per program, and drops them when the file is closed or its program dies.
class SqliteTurns::LockedFile {
public:
#ifdef Q_OS_WIN
    static std::unique_ptr<LockedFile> open(const QString &path, bool create)
    {
        const HANDLE handle = CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return nullptr;
        return std::unique_ptr<LockedFile>(new LockedFile(handle));
    }
    ~LockedFile()
    {
        CloseHandle(m_handle);
    }

    Lock tryLock(qint64 start, qint64 length)
    {
        OVERLAPPED at = where(start);
        const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY;
        if (LockFileEx(m_handle, flags, 0, DWORD(length), DWORD(length >> 32), &at))
            return Lock::Taken;
        return GetLastError() == ERROR_LOCK_VIOLATION ? Lock::HeldByOther : Lock::NotKept;
    }
    void unlock(qint64 start, qint64 length)
    {
        OVERLAPPED at = where(start);
        UnlockFileEx(m_handle, 0, DWORD(length), DWORD(length >> 32), &at);
    }
    bool lockedByOthers(qint64 start, qint64 length)
    {
        OVERLAPPED at = where(start);
        if (!LockFileEx(m_handle, LOCKFILE_FAIL_IMMEDIATELY, 0, DWORD(length), DWORD(length >> 32), &at))
            return GetLastError() == ERROR_LOCK_VIOLATION;
        unlock(start, length);
        return false;
    }
    qint64 readNumber()
    {
        uchar bytes[kCounterBytes] = {};
        OVERLAPPED at = where(0);
        DWORD read = 0;
        if (!ReadFile(m_handle, bytes, DWORD(kCounterBytes), &read, &at) || read != kCounterBytes)
            return 0;
        return qFromLittleEndian<qint64>(bytes);
    }
    bool writeNumber(qint64 number)
    {
        uchar bytes[kCounterBytes];
        qToLittleEndian(number, bytes);
        OVERLAPPED at = where(0);
        DWORD written = 0;
        return WriteFile(m_handle, bytes, DWORD(kCounterBytes), &written, &at) && written == kCounterBytes;
    }

private:
    explicit LockedFile(HANDLE handle) : m_handle(handle) {}
    static OVERLAPPED where(qint64 offset)
    {
        OVERLAPPED at{};
        at.Offset = DWORD(offset);
        at.OffsetHigh = DWORD(offset >> 32);
        return at;
    }
    HANDLE m_handle;
#else
    // Made with the set's own permissions, as SQLite makes its journal: whoever may write the set may
    // queue for it.
    static std::unique_ptr<LockedFile> open(const QString &path, bool create, const QString &setPath)
    {
        const QByteArray name = QFile::encodeName(path);
        int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0 && create) {
            struct stat set {};
            const mode_t mode = ::stat(QFile::encodeName(setPath).constData(), &set) == 0 ? (set.st_mode & 0666) : 0644;
            fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
            if (fd >= 0)
                ::fchmod(fd, mode);
        }
        if (fd < 0)
            return nullptr;
        return std::unique_ptr<LockedFile>(new LockedFile(fd));
    }
    ~LockedFile()
    {
        ::close(m_fd);
    }

    Lock tryLock(qint64 start, qint64 length)
    {
        struct flock range = span(F_WRLCK, start, length);
        if (::fcntl(m_fd, F_OFD_SETLK, &range) == 0)
            return Lock::Taken;
        return errno == EAGAIN || errno == EACCES ? Lock::HeldByOther : Lock::NotKept;
    }
    void unlock(qint64 start, qint64 length)
    {
        struct flock range = span(F_UNLCK, start, length);
        ::fcntl(m_fd, F_OFD_SETLK, &range);
    }
    bool lockedByOthers(qint64 start, qint64 length)
    {
        struct flock range = span(F_WRLCK, start, length);
        if (::fcntl(m_fd, F_OFD_GETLK, &range) != 0)
            return false;
        return range.l_type != F_UNLCK;
    }
    qint64 readNumber()
    {
        uchar bytes[kCounterBytes] = {};
        if (::pread(m_fd, bytes, kCounterBytes, 0) != kCounterBytes)
            return 0;
        return qFromLittleEndian<qint64>(bytes);
    }
    bool writeNumber(qint64 number)
    {
        uchar bytes[kCounterBytes];
        qToLittleEndian(number, bytes);
        return ::pwrite(m_fd, bytes, kCounterBytes, 0) == kCounterBytes;
    }

private:
    explicit LockedFile(int fd) : m_fd(fd) {}
    static struct flock span(short type, qint64 start, qint64 length)
    {
        struct flock range {};
        range.l_type = type;
        range.l_whence = SEEK_SET;
        range.l_start = off_t(start);
        range.l_len = off_t(length);
        return range;
    }
    int m_fd;
#endif
};

SqliteTurns::SqliteTurns(const QString &setPath) : m_path(setPath)
{
    // An in-memory or temporary database has no folder to queue in.
    m_unusable = setPath.isEmpty() || setPath == QLatin1String(":memory:") || setPath.startsWith(u"file:");
}

SqliteTurns::~SqliteTurns()
{
    leave();
}

QString SqliteTurns::fileName(const QString &setPath)
{
    return setPath + QStringLiteral("-turns");
}

bool SqliteTurns::openFile(bool create)
{
    if (m_unusable)
        return false;
    if (m_file)
        return true;
#ifdef Q_OS_WIN
    m_file = LockedFile::open(fileName(m_path), create);
#else
    m_file = LockedFile::open(fileName(m_path), create, m_path);
#endif
    if (!m_file && create)
        m_unusable = true;
    return m_file != nullptr;
}

bool SqliteTurns::othersWaiting()
{
    return openFile(false) && m_file->lockedByOthers(kFirstTicketByte, kRing);
}

SqliteTurns::Draw SqliteTurns::takeTicket()
{
    if (holdsTicket())
        return Draw::Taken;
    if (!openFile(true))
        return Draw::NoTurns;
    switch (m_file->tryLock(0, kCounterBytes)) {
    case Lock::Taken:
        break;
    case Lock::HeldByOther:
        return Draw::TryAgain;
    case Lock::NotKept:
        m_unusable = true; // the file system keeps no such locks, and this set no turns
        return Draw::NoTurns;
    }
    qint64 next = m_file->readNumber();
    // A ticket whose byte is still held lies a whole ring back, by a session that has waited through
    // thousands of others: this one takes the number after it.
    for (int tries = 0; tries < kRing && m_ticket < 0; ++tries, ++next)
        if (m_file->tryLock(ticketByte(next), 1) == Lock::Taken)
            m_ticket = next;
    // A number that cannot be written (a share turned read-only) would be drawn again by every later
    // session, which would then overtake those already waiting: without it there is no ticket.
    if (holdsTicket() && !m_file->writeNumber(next))
        leave();
    m_file->unlock(0, kCounterBytes);
    return holdsTicket() ? Draw::Taken : Draw::NoTurns;
}

bool SqliteTurns::isMyTurn()
{
    if (!holdsTicket())
        return true;
    const qint64 first = m_ticket - kLookBack;
    // The earlier tickets' bytes, in at most two pieces of the ring.
    const qint64 from = ticketByte(first);
    const qint64 to = ticketByte(m_ticket); // this ticket's own byte is not looked at
    if (from < to)
        return !m_file->lockedByOthers(from, to - from);
    const qint64 ringEnd = kFirstTicketByte + kRing;
    return !m_file->lockedByOthers(from, ringEnd - from)
           && (to == kFirstTicketByte || !m_file->lockedByOthers(kFirstTicketByte, to - kFirstTicketByte));
}

void SqliteTurns::leave()
{
    if (!holdsTicket())
        return;
    m_file->unlock(ticketByte(m_ticket), 1);
    m_ticket = -1;
}
