#pragma once

#include <QString>

#include <memory>

// The order in which the sessions of one SQLite set that wait for its write lock take it: tickets in a
// small file "<set>-turns" beside the set. The file holds the number of the next ticket; a waiting
// session holds a lock on the byte of its own ticket, and its turn has come once no earlier ticket's byte
// is locked. The system frees a dead session's locks, so a session killed while it waits never holds up
// the others, and the file works wherever SQLite's own locks do (a disk of this computer or a shared
// folder). Locks belong to one open file, so two connections of one program queue like two programs.
// Where the file cannot be made (a read-only folder), no turns are kept and every waiter simply retries.
// Every lock of the file is only tried, never waited for: a session stalled while it holds one (a
// suspended computer, a stalled share) holds up nobody's window, stop or time limit.
class SqliteTurns {
public:
    explicit SqliteTurns(const QString &setPath);
    ~SqliteTurns();
    SqliteTurns(const SqliteTurns &) = delete;
    SqliteTurns &operator=(const SqliteTurns &) = delete;

    // Whether any session holds a ticket now; never makes the file.
    bool othersWaiting();
    enum class Draw {
        Taken,    // this session holds a ticket now
        TryAgain, // another session is drawing this moment
        NoTurns,  // no turns can be kept here now: the waiter simply retries the lock
    };
    // Draws the next ticket, when no other session draws at this moment.
    Draw takeTicket();
    bool holdsTicket() const { return m_ticket >= 0; }
    // True when no session that drew its ticket before this one still holds it.
    bool isMyTurn();
    // Gives the ticket back: the next session's turn comes.
    void leave();

    static QString fileName(const QString &setPath);

private:
    bool openFile(bool create);

    QString m_path;
    class LockedFile;
    std::unique_ptr<LockedFile> m_file;
    bool m_unusable = false;
    qint64 m_ticket = -1;
};
