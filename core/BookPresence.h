#pragma once
// Telling whether another program (another computer on a shared folder) has
// a book open. The database engine keeps no mark of an idle connection, so a
// program that opens a book for its user holds a BookPresence on it for as
// long as the book is open: a shared lock on one byte of the book file, far
// beyond the bytes the database engine locks. Operations that replace the
// file (optimising) take the same byte exclusively, which fails while anyone
// holds the book open, and keeps others from opening it meanwhile; so does
// deleting it, until it is in the trash. A hold is always on the file the
// path names once the lock is granted, never on one moved away or replaced
// meanwhile.
//
// Locks are open-file-description locks: they end with the holder (also when
// the program dies) and are not dropped when another descriptor of the same
// file closes. A file system that refuses such locks (some network file
// systems) reports every book as free; a hold there still succeeds, but
// LocksWork() tells that the folder does not let several computers share the
// book safely (the database engine's own locks fail there as well).
#include <string>

struct flock;

class BookPresence {
public:
    BookPresence() = default;
    ~BookPresence() { Release(); }
    BookPresence(const BookPresence&) = delete;
    BookPresence& operator=(const BookPresence&) = delete;

    // Marks the book as open by this program. False when another program
    // holds it exclusively (it is being optimised) or the file cannot be opened.
    bool HoldShared(const std::string& path);
    // Takes the book for this program alone. False when any other holder
    // (another program, or another BookPresence of this one) has it open.
    bool HoldExclusive(const std::string& path);
    // Ends the hold (the book's database connection should be closed first).
    void Release();
    bool Holding() const { return fd_ >= 0; }
    // Whether the file system granted the lock of the current hold: false
    // where it has no locks, so other computers cannot see this hold.
    bool LocksWork() const { return locksWork_; }

private:
    bool Hold(const std::string& path, bool exclusive);
    int fd_ = -1;
    bool locksWork_ = true;
    bool exclusive_ = false;
};

// Whether another holder has the book open (a test; holds nothing).
bool IsBookOpenElsewhere(const std::string& path);

// Whether a BookPresence of this program holds the file at `path` alone: the
// lock IsBookOpenElsewhere then finds is this program's own.
bool IsHeldAloneHere(const std::string& path);

// The call that places a hold's lock: fcntl(fd, F_OFD_SETLK, lock) unless a
// test puts another in its place (to play a file system without locks). Gives
// back the call it replaces; nullptr restores fcntl.
using PresenceLockCall = int (*)(int fd, struct flock* lock);
PresenceLockCall SetPresenceLockCall(PresenceLockCall call);
